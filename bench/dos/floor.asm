; The floor of a store on DOS: the least a program can do to store the
; assignment of its command tail (FLOOR X=abc) in the command interpreter's
; environment in place. It finds the block as MORVIK does (the PSP's word at
; 10h leads to the interpreter's PSP, whose word at 2Ch is the block; the MCB
; before the block gives its room), takes out the entries of the name when
; there are any and appends NAME=value. The name is taken as typed; a tail
; without '=' or a block without room ends with status 255. nasm -f bin.
        org 100h
        ; The tail: blanks, then NAME=value up to the CR.
        mov si, 81h
.blank: lodsb
        cmp al, ' '
        je .blank
        cmp al, 9
        je .blank
        dec si
        mov [name], si
.eq:    lodsb
        cmp al, 13
        je .fail
        cmp al, '='
        jne .eq
        mov ax, si
        sub ax, [name]          ; the name and its '='
        mov [name_len], ax
.cr:    lodsb
        cmp al, 13
        jne .cr
        dec si
        sub si, [name]
        mov [assign_len], si    ; NAME=value without the CR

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
        cld
        xor di, di
.entry: cmp byte [es:di], 0     ; the closing NUL
        je .end
        mov si, [name]          ; NAME= at the start of this entry?
        mov cx, [name_len]
        push di
        repe cmpsb
        pop di
        je .remove
.skip:  inc di
        cmp byte [es:di-1], 0
        jne .skip
        jmp .entry
.remove:                        ; the entry at DI: move the rest down over it
        push ds
        push es
        pop ds
        mov si, di
.rs:    inc si
        cmp byte [si-1], 0
        jne .rs
        push di
.mv:    cmp byte [si], 0        ; the closing NUL: the block ends here now
        je .moved
.cpy:   lodsb                   ; one entry, its NUL with it
        stosb
        or al, al
        jnz .cpy
        jmp .mv
.moved: mov byte [es:di], 0
        pop di
        pop ds
        jmp .entry
.end:   mov ax, di              ; DI: the closing NUL; NAME=value, NUL, NUL fit?
        add ax, [assign_len]
        add ax, 2
        cmp ax, [room]
        ja .fail
        mov si, [name]
        mov cx, [assign_len]
        rep movsb
        xor al, al
        stosb
        stosb
        mov ax, 4C00h
        int 21h
.fail:  mov ax, 4CFFh
        int 21h
name:   dw 0
name_len: dw 0
assign_len: dw 0
room:   dw 0
