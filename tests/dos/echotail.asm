; ECHOTAIL.COM, the stand-in program of capture_test.sh: writes "out[",
; its command tail and "]" on the standard output, "err" CR LF on the error
; stream, and ends with the tail's length as its errorlevel.
        org     100h
        mov     dx, text_out
        mov     cx, 4
        call    write_out
        mov     dx, 81h
        mov     cl, [80h]
        xor     ch, ch
        call    write_out
        mov     dx, text_close
        mov     cx, 1
        call    write_out
        mov     ah, 40h
        mov     bx, 2
        mov     dx, text_err
        mov     cx, 5
        int     21h
        mov     al, [80h]
        mov     ah, 4Ch
        int     21h
write_out:
        mov     ah, 40h
        mov     bx, 1
        int     21h
        ret
text_out        db      'out['
text_close      db      ']'
text_err        db      'err', 13, 10
