; Prints the time DOS's clock has reached, finer than its ticks: the BIOS
; tick count (0040:006C, 18.2 a second) and how far the timer's channel 0
; has counted down into the present tick (1,193,182 counts a second), as
; "TICKS COUNT" and CR LF. With an argument (CLOCK M) it only puts channel 0
; in mode 2 at the BIOS's rate, once before the readings: in the BIOS's mode 3
; the count runs down twice in a tick and says nothing of which half it is in.
; nasm -f bin.
        org 100h
        cmp byte [80h], 0
        je .read
        cli
        mov al, 34h             ; channel 0, both bytes, mode 2
        out 43h, al
        xor al, al              ; 65,536 counts a tick, as before
        out 40h, al
        out 40h, al
        sti
        mov ax, 4C00h
        int 21h
.read:  xor ax, ax
        mov es, ax
.again: cli
        mov bx, [es:046Ch]
        mov dx, [es:046Eh]
        mov al, 0               ; latch channel 0
        out 43h, al
        in al, 40h
        mov ah, al
        in al, 40h
        xchg al, ah
        sti
        cmp bx, [es:046Ch]      ; a tick between: read again
        jne .again
        neg ax                  ; counts gone in this tick
        push ax
        mov ax, bx              ; the tick count, 32 bits in DX:BX
        call print32
        mov dl, ' '
        mov ah, 2
        int 21h
        pop ax
        xor dx, dx
        call print32
        mov dl, 13
        mov ah, 2
        int 21h
        mov dl, 10
        int 21h
        mov ax, 4C00h
        int 21h

; Prints DX:AX in decimal.
print32:
        mov di, digits + 10
        mov cx, 10
.div:   mov bx, ax              ; DX:AX / 10, the remainder in BX
        mov ax, dx
        xor dx, dx
        div cx
        mov si, ax
        mov ax, bx
        div cx
        dec di
        add dl, '0'
        mov [di], dl
        mov dx, si
        or si, ax
        jnz .div
        mov dx, di
        mov byte [digits + 10], '$'
        mov ah, 9
        int 21h
        ret
digits: times 11 db 0
