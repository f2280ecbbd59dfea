; CAPTURE.COM, a helper of the DOS tests (never shipped): runs a program
; with the standard error stream sent where the standard output goes, so that
; COMMAND's `>> OUT.TXT` on the line catches both, then reports what it saw.
;
;   CAPTURE tail...
;
; The program is the one CAPTURE_RUN names in the environment (MORVIK.EXE in
; the current directory when it is not set); it gets CAPTURE's own command
; tail byte for byte, so a call has the whole 126 characters of a DOS tail.
; After it ends CAPTURE writes, on handle 1:
;   CR LF "@rc=" errorlevel CR LF
; and for each name of CAPTURE_VAR (names apart by blanks):
;   "@" NAME "=" value CR LF     or     "@" NAME CR LF when it is not set
; read from the command interpreter's environment (the PSP its word at 10h
; leads to), so that values holding | < > reach the test as they are. Its own
; errorlevel is the program's; 255 and "@exec failed N" when DOS could not
; start it.
;
; nasm -f bin -o CAPTURE.COM capture.asm

        cpu     8086
        org     100h

start:
        mov     sp, stack_top
        ; Keep only this program's memory, so that DOS can start another.
        mov     bx, (image_end - $$ + 100h + 15) / 16
        mov     ah, 4Ah
        int     21h

        ; The program to run: CAPTURE_RUN's value, in place in the environment.
        mov     [exec_name + 2], cs
        mov     si, name_run
        mov     es, [2Ch]
        call    env_find                ; ES:DI = value, CF when missing
        jc      .default
        mov     [exec_name], di
        mov     [exec_name + 2], es
.default:
        push    cs
        pop     es

        ; Handle 2 becomes a copy of handle 1; the old one is kept to put back.
        mov     ah, 45h
        mov     bx, 2
        int     21h
        mov     [saved_err], ax
        mov     ah, 46h
        mov     bx, 1
        mov     cx, 2
        int     21h

        ; Run it with this program's tail and FCBs.
        mov     [param + 4], cs
        mov     [param + 8], cs
        mov     [param + 12], cs
        lds     dx, [exec_name]
        mov     bx, param
        mov     ax, 4B00h
        int     21h
        cli
        mov     bx, cs
        mov     ss, bx
        mov     sp, stack_top
        sti
        mov     ds, bx
        mov     es, bx
        jnc     .ran
        mov     [status], al
        mov     byte [failed], 1
        jmp     .restore
.ran:
        mov     ah, 4Dh
        int     21h
        mov     [status], al
.restore:
        mov     ah, 46h
        mov     bx, [saved_err]
        mov     cx, 2
        int     21h
        mov     ah, 3Eh
        mov     bx, [saved_err]
        int     21h

        ; The report: the status first.
        mov     dx, text_rc
        mov     cx, text_rc_end - text_rc
        cmp     byte [failed], 0
        je      .rc_text
        mov     dx, text_failed
        mov     cx, text_failed_end - text_failed
.rc_text:
        call    write
        mov     al, [status]
        call    write_number
        call    write_crlf
        cmp     byte [failed], 0
        je      .vars
        mov     byte [status], 255

.vars:
        ; The interpreter's environment: its PSP's word at 2Ch, or the block
        ; after the interpreter's own when that word is 0.
        mov     es, [10h]
        mov     ax, [es:2Ch]
        test    ax, ax
        jnz     .have_env
        mov     ax, es
        dec     ax
        mov     es, ax
        add     ax, [es:3]
        add     ax, 2
.have_env:
        mov     [master], ax

        mov     si, name_var
        mov     es, [2Ch]
        call    env_find
        jc      .done
        ; Each name of the list, copied to `wanted` with "=" after it.
.next_name:
        mov     al, [es:di]
        cmp     al, ' '
        jne     .name_start
        inc     di
        jmp     .next_name
.name_start:
        test    al, al
        jz      .done
        mov     bx, wanted
.copy_name:
        mov     al, [es:di]
        test    al, al
        jz      .name_end
        cmp     al, ' '
        je      .name_end
        cmp     bx, wanted_end
        jae     .skip_char
        mov     [bx], al
        inc     bx
.skip_char:
        inc     di
        jmp     .copy_name
.name_end:
        mov     byte [bx], '='
        mov     byte [bx + 1], 0
        push    es
        push    di
        push    bx
        ; "@NAME"
        mov     dx, text_at
        mov     cx, 1
        call    write
        pop     cx
        push    cx
        sub     cx, wanted
        mov     dx, wanted
        call    write
        mov     si, wanted
        mov     es, [master]
        call    env_find
        pop     bx
        jc      .unset
        ; "=value"
        mov     dx, bx
        mov     cx, 1
        call    write
        mov     dx, di
        mov     cx, 0
.value_len:
        cmp     byte [es:di], 0
        je      .value_write
        inc     di
        inc     cx
        jmp     .value_len
.value_write:
        push    ds
        push    es
        pop     ds
        call    write
        pop     ds
.unset:
        call    write_crlf
        pop     di
        pop     es
        jmp     .next_name

.done:
        mov     al, [status]
        mov     ah, 4Ch
        int     21h

; env_find: finds the entry that begins with the text at DS:SI (a name and
; "=", NUL-terminated) in the environment at ES:0. ES:DI = its value; CF set
; when there is none.
env_find:
        xor     di, di
.entry:
        cmp     byte [es:di], 0
        je      .missing
        push    si
        push    di
.compare:
        mov     al, [si]
        test    al, al
        jz      .found
        cmp     al, [es:di]
        jne     .differs
        inc     si
        inc     di
        jmp     .compare
.found:
        add     sp, 2
        pop     si
        clc
        ret
.differs:
        pop     di
        pop     si
.skip:
        cmp     byte [es:di], 0
        je      .after
        inc     di
        jmp     .skip
.after:
        inc     di
        cmp     di, 8000h               ; no environment is larger
        jb      .entry
.missing:
        stc
        ret

; write: writes CX bytes at DS:DX on handle 1.
write:
        mov     ah, 40h
        mov     bx, 1
        int     21h
        ret

write_crlf:
        mov     dx, text_crlf
        mov     cx, 2
        jmp     write

; write_number: writes AL in decimal.
write_number:
        mov     bx, digits_end
        xor     ah, ah
        mov     cl, 10
.digit:
        div     cl
        add     ah, '0'
        dec     bx
        mov     [bx], ah
        xor     ah, ah
        test    al, al
        jnz     .digit
        mov     dx, bx
        mov     cx, digits_end
        sub     cx, bx
        jmp     write

name_run        db      'CAPTURE_RUN=', 0
name_var        db      'CAPTURE_VAR=', 0
default_run     db      'MORVIK.EXE', 0
text_rc         db      13, 10, '@rc='
text_rc_end:
text_failed     db      13, 10, '@exec failed '
text_failed_end:
text_crlf       db      13, 10
text_at         db      '@'

exec_name       dw      default_run, 0
; EXEC's parameter block: the environment (0: a copy of this one), the tail
; and the two FCBs, all this program's own (segments set at run time).
param           dw      0, 80h, 0, 5Ch, 0, 6Ch, 0
saved_err       dw      0
master          dw      0
status          db      0
failed          db      0
digits          times 3 db 0
digits_end:
wanted          times 64 db 0
wanted_end:
                times 2 db 0

        align   16
                times 256 db 0
stack_top:
image_end:
