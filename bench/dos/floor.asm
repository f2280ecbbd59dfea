; The floor of a store on DOS: the least a program can do to store X=abc in
; the command interpreter's environment in place. It finds the block as
; MORVIK does (the PSP's word at 10h leads to the interpreter's PSP, whose
; word at 2Ch is the block; the MCB before the block gives its room), takes
; out the entry X= when there is one and appends X=abc. nasm -f bin.
        org 100h
        mov ax, [10h]           ; the interpreter's PSP
        mov es, ax
        mov ax, [es:2Ch]        ; its environment
        or ax, ax
        jnz .have
        mov ax, es              ; none named: the block after the PSP's own
        dec ax
        mov es, ax
        add ax, [es:3]
        add ax, 2
.have:  mov es, ax
        dec ax
        push es
        mov es, ax
        mov cx, [es:3]          ; room in paragraphs
        pop es
        shl cx, 4
        mov [room], cx
        xor di, di
.entry: cmp byte [es:di], 0     ; the closing NUL
        je .end
        cmp word [es:di], 'X='
        je .remove
.skip:  inc di
        cmp byte [es:di-1], 0
        jne .skip
        jmp .entry
.remove:                        ; the entry at DI: move the rest down over it
        mov si, di
.rs:    inc si
        cmp byte [es:si-1], 0
        jne .rs
        push di
.mv:    cmp byte [es:si], 0     ; the closing NUL: the block ends here now
        je .moved
.cpy:   mov al, [es:si]         ; one entry, its NUL with it
        mov [es:di], al
        inc si
        inc di
        or al, al
        jnz .cpy
        jmp .mv
.moved: mov byte [es:di], 0
        pop di
        jmp .entry
.end:   mov ax, di              ; DI: the closing NUL; X=abc, NUL, NUL fit?
        add ax, 7
        cmp ax, [room]
        ja .full
        mov si, value
        mov cx, 6
.cp:    mov al, [si]
        mov [es:di], al
        inc si
        inc di
        loop .cp
        mov byte [es:di], 0
        mov ax, 4C00h
        int 21h
.full:  mov ax, 4CFFh
        int 21h
value:  db 'X=abc', 0
room:   dw 0
