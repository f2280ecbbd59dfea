; MEMSTATE.COM, a test helper: writes on one line what a program must leave
; as it found it: the largest free conventional block (paragraphs), the XMS
; memory free (largest and total KB) and A20, the interrupt vectors 08h-0Fh,
; 23h, 24h, 50h-57h and 70h-77h, the PICs' masks, the speaker's two bits of
; port 61h (timer 2's gate, the speaker's data), and whether the BIOS clock
; ticks (the PIC's vectors back where the BIOS has them), and the high half
; of ESP as the program was started with it (real-mode code that addresses
; through ESP faults on a 386 when it is not 0).
; nasm -f bin -o MEMSTATE.COM memstate.asm
bits 16
cpu 386
org 100h

        mov eax, esp
        shr eax, 16
        mov [esp_high], ax
        mov ah, 4Ah             ; this program: 64 KB
        mov bx, 1000h
        int 21h
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        mov ax, bx
        mov di, t_conv
        call hex4
        mov ax, 4300h
        int 2Fh
        cmp al, 80h
        jne .noxms
        mov ax, 4310h
        int 2Fh
        mov [xms], bx
        mov [xms + 2], es
        mov ah, 08h
        call far [xms]
        push dx
        mov di, t_xms
        call hex4
        pop ax
        mov di, t_xms + 5
        call hex4
        mov ah, 07h
        call far [xms]
        add al, '0'
        mov [t_a20], al
.noxms: push ds
        pop es
        mov si, vectors
        mov di, t_vectors
.vector:
        lodsb
        test al, al
        jz .masks
        movzx bx, al
        shl bx, 2
        push ds
        xor ax, ax
        mov ds, ax
        mov ax, [bx + 2]
        mov dx, [bx]
        pop ds
        call hex4
        mov byte [di], ':'
        inc di
        mov ax, dx
        call hex4
        mov byte [di], ' '
        inc di
        jmp .vector
.masks: in al, 21h
        mov ah, al
        in al, 0A1h
        xchg al, ah
        call hex4
        mov dword [di], ' esp'
        mov byte [di + 4], ' '
        add di, 5
        mov ax, [esp_high]
        call hex4
        ; The speaker: port 61h's bits 0 (timer 2's gate) and 1.
        mov dword [di], ' spk'
        mov byte [di + 4], ' '
        in al, 61h
        and al, 3
        add al, '0'
        mov [di + 5], al
        mov byte [di + 6], ' '
        add di, 7
        ; The clock: a tick within a few million loops.
        push ds
        mov ax, 40h
        mov ds, ax
        mov eax, [6Ch]
        mov ecx, 20000000
.tick:  cmp eax, [6Ch]
        jne .ticks
        dec ecx
        jnz .tick
        pop ds
        mov si, t_stuck
        jmp .end
.ticks: pop ds
        mov si, t_ticks
.end:   movsd
        movsw
        mov ax, 0A0Dh
        stosw
        mov cx, di
        sub cx, line
        mov dx, line
        mov ah, 40h
        mov bx, 1
        int 21h
        mov ax, 4C00h
        int 21h

; AX in four hex digits at DI.
hex4:   mov cx, 4
.digit: rol ax, 4
        mov bl, al
        and bl, 0Fh
        add bl, '0'
        cmp bl, '9'
        jbe .put
        add bl, 'A' - '9' - 1
.put:   mov [di], bl
        inc di
        loop .digit
        ret

xms:    dd 0
esp_high: dw 0
vectors: db 08h, 09h, 0Ah, 0Bh, 0Ch, 0Dh, 0Eh, 0Fh, 23h, 24h
        db 50h, 51h, 52h, 53h, 54h, 55h, 56h, 57h
        db 70h, 71h, 72h, 73h, 74h, 75h, 76h, 77h, 0
t_ticks: db 'ticks '
t_stuck: db 'stuck '
line:   db 'conv '
t_conv: db '???? xms '
t_xms:  db '????/???? a20 '
t_a20:  db '? '
t_vectors:
