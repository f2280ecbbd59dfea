; RUN.COM, a test helper: runs a program with its error stream going where
; the standard output goes (COMMAND cannot redirect handle 2), and ends with
; the program's status. With -N first, the program gets only N KB of
; conventional memory: the rest is taken before it starts.
;   RUN [-N] PROGRAM.EXE [tail]
; nasm -f bin -o RUN.COM run.asm
bits 16
cpu 386
org 100h

        mov sp, stack_top
        mov ah, 4Ah             ; this program: up to its stack
        mov bx, (stack_top - $$ + 256 + 15) / 16
        int 21h
        mov ah, 46h             ; handle 2 made a copy of handle 1
        mov bx, 1
        mov cx, 2
        int 21h
        mov si, 81h
        call blanks
        cmp byte [si], '-'
        jne .name
        inc si
        xor ax, ax
.digit: mov bl, [si]
        sub bl, '0'
        cmp bl, 9
        ja .leave
        imul ax, ax, 10
        movzx bx, bl
        add ax, bx
        inc si
        jmp .digit
.leave: shl ax, 6               ; KB to paragraphs
        mov [leave], ax
        call blanks
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        sub bx, [leave]
        jbe .name
        mov ah, 48h
        int 21h
.name:  mov di, program
.copy:  lodsb
        cmp al, ' '
        je .named
        cmp al, 13
        je .named
        stosb
        jmp .copy
.named: mov byte [di], 0
        dec si
        ; The rest, blank and all, is the program's tail.
        mov di, tail + 1
        xor cx, cx
.tail:  lodsb
        stosb
        cmp al, 13
        je .exec
        inc cx
        jmp .tail
.exec:  mov [tail], cl
        mov [params + 4], cs
        mov [params + 8], cs
        mov [params + 12], cs
        mov dx, program
        mov bx, params
        mov ax, 4B00h
        int 21h
        jc .failed
        mov ah, 4Dh
        int 21h
        mov ah, 4Ch
        int 21h
.failed:
        mov dx, cannot
        mov cx, cannot_len
        mov ah, 40h
        mov bx, 1
        int 21h
        mov ax, 4CFEh
        int 21h

blanks: cmp byte [si], ' '
        jne .done
        inc si
        jmp blanks
.done:  ret

cannot: db 'run: cannot run the program', 13, 10
cannot_len equ $ - cannot
leave:  dw 0
params: dw 0                    ; the environment: a copy of this one's
        dw tail, 0
        dw fcb, 0
        dw fcb, 0
fcb:    times 16 db 0
program: times 80 db 0
tail:   times 130 db 0
        times 256 db 0
stack_top:
