; STUFF.COM, a helper of the DOS tests (never shipped): puts keys into the
; BIOS keyboard buffer (INT 16h 05h), as if they had been typed, for the
; next program to read.
;
;   STUFF keys...
;
; The blanks before the first key are passed over; every other byte of the
; tail is a key, and a backslash names one that a batch line cannot hold:
;   \n Enter   \e Esc   \c Ctrl-C   \b Backspace   \t Tab   \f F1 (a key
;   without a character: 0, then its scan code)   \\ a backslash
; Ends with errorlevel 0, or 1 with a message on the standard output (where
; a test's `>> OUT.TXT` catches it) when the buffer (15 keys) is full or an
; escape is unknown.
;
; nasm -f bin -o STUFF.COM stuff.asm

        cpu     8086
        org     100h

        mov     si, 81h
        mov     bl, [80h]
        xor     bh, bh
        lea     di, [si + bx]           ; the end of the tail
.blank:
        cmp     si, di
        jae     .done
        cmp     byte [si], ' '
        jne     .key
        inc     si
        jmp     .blank
.key:
        cmp     si, di
        jae     .done
        lodsb
        xor     ch, ch                  ; a character: no scan code needed
        mov     cl, al
        cmp     al, '\'
        jne     .put
        cmp     si, di
        jae     .unknown
        lodsb
        mov     bx, escapes
.find:
        cmp     byte [bx], 0
        je      .unknown
        cmp     al, [bx]
        je      .found
        add     bx, 3
        jmp     .find
.found:
        mov     cx, [bx + 1]            ; CL the character, CH the scan code
.put:
        mov     ah, 05h
        int     16h
        test    al, al
        jz      .key
        mov     dx, text_full
        mov     cx, text_full_end - text_full
        jmp     .fail
.unknown:
        mov     dx, text_unknown
        mov     cx, text_unknown_end - text_unknown
.fail:
        mov     ah, 40h
        mov     bx, 1
        int     21h
        mov     ax, 4C01h
        int     21h
.done:
        mov     ax, 4C00h
        int     21h

; The escapes: the letter, the character, the scan code.
escapes         db      'n', 0Dh, 1Ch
                db      'e', 1Bh, 01h
                db      'c', 03h, 2Eh
                db      'b', 08h, 0Eh
                db      't', 09h, 0Fh
                db      'f', 00h, 3Bh
                db      '\', '\', 2Bh
                db      0
text_full       db      'STUFF: the keyboard buffer is full', 13, 10
text_full_end:
text_unknown    db      'STUFF: unknown escape', 13, 10
text_unknown_end:
