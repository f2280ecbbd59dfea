; MORVIK.EXE's start: the real-mode program DOS loads. It checks the machine
; (a 386, an x87, real mode), takes a block of memory for the image (XMS, or
; conventional memory when there is no XMS and the image fits there), copies
; the image up and runs it in 32-bit protected mode. Every DOS or BIOS call
; of the image comes down here (down16) and goes back up; every way out puts
; back what the start changed: the vectors, A20, the XMS block. The PICs
; keep the BIOS's vectors: the image tells a hardware interrupt from an
; exception on the same vector by asking the PIC (switch.asm).
;
; nasm -f bin -DIMAGE="file" [-DTEST_POINTS] -o MORVIK.EXE start.asm
; TEST_POINTS makes the start of the tests (MORVIKT.EXE), which reads
; MORVIK_TEST_FAULT from its environment and takes the forced point named.
;
; The file is one section at org 0: the 32-byte MZ header, then the load
; module, which DOS puts at PSP+10h. The start's segment is PSP+0Eh (CS and
; SS in the header are -2), so that a label is its offset in the file and
; everything from entry on is addressed as assembled.
bits 16
org 0

%ifndef IMAGE
  %error "IMAGE: the path of the image to wrap"
%endif

TB_SIZE equ 4096                ; the transfer buffer, below 1 MB

SEL_CODE equ 08h                ; the image's code and data, based at the image
SEL_DATA equ 10h
SEL_CODE16 equ 18h              ; the start's code and data, for the way down
SEL_DATA16 equ 20h

; The image's header (switch.asm).
H_ENTRY equ 4
H_SERVICE_UP equ 8
H_IRQ_UP equ 12
H_LOADED equ 16
H_BLOCK_SIZE equ 20
H_DOWN equ 24
H_DOWN_SEL equ 28
H_BLOCK equ 32
H_BASE equ 36

; What the image asks for on the way down (AL).
DOWN_SERVICE equ 1
DOWN_IRQ equ 2

; The call block's requests (realmode.cpp).
K_INT equ 1
K_FAR equ 2
K_EXIT equ 3
K_RELEASE equ 4
K_RECLAIM equ 5

; The forced points of the tests (the order of fault_names).
F_V86 equ 1
F_NO387 equ 2
F_NOXMS equ 3
F_BREAK equ 4
F_CRIT equ 5
F_WAIT_BREAK equ 8

mz:     db 'MZ'
        dw (file_end - mz) % 512      ; bytes in the last page
        dw (file_end - mz + 511) / 512
        dw 0                    ; relocations
        dw 2                    ; header paragraphs
        dw 0                    ; paragraphs needed beyond the file
        dw 0FFFFh               ; and wanted: all, given back below
        dw 0FFFEh               ; SS, relative to the load module
        dw stack_top
        dw 0
        dw entry
        dw 0FFFEh               ; CS
        dw 1Ch
        dw 0
        times 32 - ($ - mz) db 0

; ---------------------------------------------------------------------------
; The checks, in 8086 code until the processor is known.
cpu 8086
entry:  push cs
        pop ds
        mov [psp], es
        ; A 386 lets real mode set the flags' bits 12-14; an 8086 sets bits
        ; 12-15 always, a 286 clears them.
        pushf
        pop ax
        and ax, 0FFFh
        push ax
        popf
        pushf
        pop ax
        and ax, 0F000h
        cmp ax, 0F000h
        je .no386
        or ax, 7000h
        push ax
        popf
        pushf
        pop ax
        test ax, 7000h
        jnz is386
.no386: mov dx, msg_386
        mov cx, msg_386_len
        jmp refuse

; Writes CX bytes at DX on the error stream and ends with status 255.
refuse: call say
        mov ax, 4CFFh
        int 21h
say:    mov ah, 40h
        mov bx, 2
        int 21h
        ret

cpu 386
is386:
%ifdef TEST_POINTS
        call read_fault
%endif
        ; An x87 answers FNINIT and FNSTSW; a 387 tells -inf from +inf.
        fninit
        mov word [scratch], 5A5Ah
        fnstsw [scratch]
        cmp byte [scratch], 0
        jne .no387
        fnstcw [scratch]
        mov ax, [scratch]
        and ax, 103Fh
        cmp ax, 003Fh
        jne .no387
        fld1
        fldz
        fdivp st1, st0
        fld st0
        fchs
        fcompp
        fnstsw [scratch]
        mov ah, [scratch + 1]
        sahf
        je .no387
%ifdef TEST_POINTS
        cmp byte [fault], F_NO387
        je .no387
%endif
        ; PE set in real-mode code: the machine runs DOS in V86 mode.
        smsw ax
        test al, 1
        jnz .v86
%ifdef TEST_POINTS
        cmp byte [fault], F_V86
        je .v86
%endif
        jmp .machine_ok
.no387: mov dx, msg_387
        mov cx, msg_387_len
        jmp refuse
.v86:   mov dx, msg_v86
        mov cx, msg_v86_len
        jmp refuse

.machine_ok:
        fninit                  ; the x87 as the check found it, its flags clear
        mov [rm_down_ptr + 2], cs
        mov ah, 30h
        int 21h
        mov [info_dos_version], ax
        ; The clock at start-up, read here in real mode so that the image's
        ; first reading costs no way down: the date, the time, and the date
        ; again after a time in the first minute of a day.
        mov ah, 2Ah
        int 21h
.date:  mov [info_date_cx], cx
        mov [info_date_dx], dx
        mov ah, 2Ch
        int 21h
        mov [info_time_cx], cx
        mov [info_time_dx], dx
        test cx, cx
        jnz .clock_read
        mov ah, 2Ah
        int 21h
        cmp dx, [info_date_dx]
        jne .date
.clock_read:
        mov es, [psp]
        mov ax, [es:10h]
        mov [info_break_seg], ax
        mov ax, [psp]
        mov [info_psp], ax
        mov word [info_tb_size], TB_SIZE
        movzx ax, byte [fault]
        mov [info_test_fault], ax
        mov eax, cs
        shl eax, 4
        mov [start_lin], eax

        ; XMS: a block for the image, its bss, heap and stack, locked, A20 on.
%ifdef TEST_POINTS
        cmp byte [fault], F_NOXMS
        je conventional
%endif
        mov ax, 4300h
        int 2Fh
        cmp al, 80h
        jne conventional
        mov ax, 4310h
        int 2Fh
        mov [xms], bx
        mov [xms + 2], es
        mov eax, [image + H_BLOCK_SIZE]
        add eax, 1023
        shr eax, 10
        mov dx, ax
        mov ah, 09h
        call far [xms]
        test ax, ax
        jz conventional
        mov [xms_handle], dx
        or byte [held], HELD_XMS
        mov ah, 0Ch
        call far [xms]
        test ax, ax
        jz xms_failed
        mov [image_lin], bx
        mov [image_lin + 2], dx
        or byte [held], HELD_LOCK
        mov ah, 05h
        call far [xms]
        test ax, ax
        jz xms_failed
        or byte [held], HELD_A20
        call fill_header
        mov eax, [image + H_LOADED]
        inc eax
        and al, 0FEh
        mov [emm_length], eax
        mov word [emm_source], image
        mov [emm_source + 2], cs
        mov ax, [xms_handle]
        mov [emm_dest_handle], ax
        mov si, emm
        mov ah, 0Bh
        call far [xms]
        test ax, ax
        jz xms_failed
        ; The transfer buffer takes the image's place; the rest goes back.
        mov ax, cs
        add ax, (image - mz) / 16
        mov [info_tb_seg], ax
        add ax, TB_SIZE / 16
        sub ax, [psp]
        mov bx, ax
        mov es, [psp]
        mov ah, 4Ah
        int 21h
        jmp run
xms_failed:
        call xms_free

        ; No XMS: the image runs where DOS loaded it, if its block and the
        ; transfer buffer after it fit in conventional memory.
conventional:
        mov eax, [start_lin]
        add eax, image
        mov [image_lin], eax
        call fill_header
        add eax, [image + H_BLOCK_SIZE]
        add eax, 15
        shr eax, 4
        mov [info_tb_seg], ax
        add eax, TB_SIZE / 16
        movzx ebx, word [psp]
        sub eax, ebx
        cmp eax, 0FFFFh
        ja .no_memory
        mov bx, ax
        mov es, [psp]
        mov ah, 4Ah
        int 21h
        jnc run
.no_memory:
        mov eax, [image + H_BLOCK_SIZE]
        add eax, TB_SIZE + 1023
        shr eax, 10
        mov di, kb_end
        call decimal
        mov dx, msg_memory
        mov cx, msg_memory_len
        call say
        mov dx, di
        mov cx, kb_end
        sub cx, di
        call say
        mov dx, msg_memory_kb
        mov cx, msg_memory_kb_len
        jmp refuse

run:    call hooks_on
        cli
        lgdt [gdt_desc]
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp dword far [up_entry]

; The image's header gets the way down and the block; the start gets the
; image's ways up and the GDT its bases. EAX: the image's linear address.
fill_header:
        mov dword [image + H_DOWN], down16
        mov word [image + H_DOWN_SEL], SEL_CODE16
        mov eax, [start_lin]
        add eax, block
        mov [image + H_BLOCK], eax
        mov eax, [image + H_ENTRY]
        mov [up_entry], eax
        mov eax, [image + H_SERVICE_UP]
        mov [up_service], eax
        mov eax, [image + H_IRQ_UP]
        mov [up_irq], eax
        mov eax, [start_lin]
        mov si, gdt + SEL_CODE16
        call set_base
        mov si, gdt + SEL_DATA16
        call set_base
        add eax, gdt
        mov [gdt_desc + 2], eax
        mov eax, [image_lin]
        mov [image + H_BASE], eax
        mov si, gdt + SEL_CODE
        call set_base
        mov si, gdt + SEL_DATA
        call set_base
        ret
set_base:
        push eax
        mov [si + 2], ax
        shr eax, 16
        mov [si + 4], al
        mov [si + 7], ah
        pop eax
        ret

; Writes EAX in decimal in the bytes before DI; DI: its first digit.
decimal:
        mov ebx, 10
.digit: xor edx, edx
        div ebx
        add dl, '0'
        dec di
        mov [di], dl
        test eax, eax
        jnz .digit
        ret

; ---------------------------------------------------------------------------
; The vectors while the image runs: INT 23h and 24h the start's.
hooks_on:
        test byte [held], HELD_HOOKS
        jnz .done
        mov ax, 2523h
        mov dx, on_break
        int 21h
        mov ax, 2524h
        mov dx, on_critical
        int 21h
        or byte [held], HELD_HOOKS
.done:  ret

; INT 23h and 24h as DOS gave them to this program (its PSP).
hooks_off:
        test byte [held], HELD_HOOKS
        jz .done
        push ds
        mov es, [psp]
        lds dx, [es:0Eh]
        mov ax, 2523h
        int 21h
        lds dx, [es:12h]
        mov ax, 2524h
        int 21h
        pop ds
        and byte [held], ~HELD_HOOKS
.done:  ret

; The XMS block unlocked and freed, A20 as it was.
xms_free:
        test byte [held], HELD_A20
        jz .unlock
        mov ah, 06h
        call far [xms]
.unlock:
        test byte [held], HELD_LOCK
        jz .free
        mov ah, 0Dh
        mov dx, [xms_handle]
        call far [xms]
.free:  test byte [held], HELD_XMS
        jz .done
        mov ah, 0Ah
        mov dx, [xms_handle]
        call far [xms]
.done:  and byte [held], ~(HELD_A20 | HELD_LOCK | HELD_XMS)
        ret

; Every way out: the speaker silenced if the image sounds it, the vectors,
; then the memory.
restore_all:
        cmp word [blk_speaker], 0
        je .hooks
        in al, 61h
        and al, 0FCh            ; timer 2's gate and the speaker off
        out 61h, al
        mov word [blk_speaker], 0
.hooks: call hooks_off
        call xms_free
        ret

; Ctrl-Break, which DOS raises during one of its calls: everything put
; back, then the program ends as DOS's break ends it, with status 255.
on_break:
        push cs
        pop ds
        call restore_all
        mov ax, 4CFFh
        int 21h

; A critical error: Fail, so that the DOS call returns its error.
on_critical:
        mov al, 3
        iret

; ---------------------------------------------------------------------------
; The way down: the image jumps here (SEL_CODE16) with interrupts off; AL
; says what for (AH, EDX: details).
down16: mov bx, SEL_DATA16
        mov ds, bx
        mov es, bx
        mov fs, bx
        mov gs, bx
        mov ss, bx
        mov ebx, cr0
        and bl, 0FEh
        mov cr0, ebx
        jmp far [rm_down_ptr]
rm_down:
        mov bx, cs
        mov ds, bx
        mov es, bx
        mov ss, bx
        mov esp, stack_top      ; its high half 0 for DOS, handlers, children
        xor bx, bx
        mov fs, bx
        mov gs, bx
        lidt [rm_idt]
        cmp al, DOWN_SERVICE
        je service
        cmp al, DOWN_IRQ
        je irq

        ; A CPU exception in the image: reported, everything put back.
        mov [exception_eip], edx
        mov al, ah
        mov di, msg_exception_vector
        mov cx, 2
        call hex
        mov eax, [exception_eip]
        mov di, msg_exception_eip
        mov cx, 8
        call hex
        call restore_all
        mov dx, msg_exception
        mov cx, msg_exception_len
        jmp refuse

; A hardware interrupt taken in protected mode, served by its real-mode
; handler (AH: its vector, read now).
irq:    movzx bx, ah
        shl bx, 2
        xor cx, cx
        mov es, cx
        pushf
        call far [es:bx]
        mov bx, up_irq
        jmp go_up

; Back up to the image through the far pointer at BX.
go_up:  cli
        lgdt [gdt_desc]
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp dword far [bx]

service:
        mov ax, [blk_kind]
        cmp ax, K_INT
        je svc_int
        cmp ax, K_FAR
        je svc_far
        cmp ax, K_RELEASE
        je svc_release
        cmp ax, K_RECLAIM
        je svc_reclaim
        ; K_EXIT
        call restore_all
        mov al, [blk_status]
        mov ah, 4Ch
        int 21h

svc_release:
        call hooks_off
        jmp svc_done
svc_reclaim:
        call hooks_on
        jmp svc_done

svc_int:
        movzx bx, byte [blk_vec]
        shl bx, 2
        xor ax, ax
        mov es, ax
        mov eax, [es:bx]
        mov [target], eax
        mov byte [via_int], 1
%ifdef TEST_POINTS
        cmp byte [blk_vec], 21h
        jne svc_call
        ; Ctrl-Break as DOS takes it at the start of one of its calls.
        cmp byte [fault], F_BREAK
        jne .wait
        int 23h
        ; The same during a wait: at the start of the keyboard status call
        ; that every wait makes, or of buffered input, as Ctrl-C typed then.
.wait:  cmp byte [fault], F_WAIT_BREAK
        jne .crit
        cmp byte [blk_eax + 1], 0Bh
        je .key_break
        cmp byte [blk_eax + 1], 0Ah
        jne .crit
.key_break:
        int 23h
        ; A critical error on an open, as DOS raises it for a drive that is
        ; not ready: Fail makes the call return its error.
.crit:  cmp byte [fault], F_CRIT
        jne svc_call
        cmp byte [blk_eax + 1], 3Dh
        jne svc_call
        mov ax, 3802h           ; Fail, Retry, Ignore allowed; reading; drive C:
        mov di, 0002h           ; drive not ready
        xor bp, bp
        xor si, si
        int 24h
        cmp al, 3
        jne svc_call
        mov word [blk_eax], 0053h       ; failed through INT 24h
        mov word [blk_flags], 0001h
        jmp svc_done
%endif
        jmp svc_call
svc_far:
        mov ax, [blk_off]
        mov [target], ax
        mov ax, [blk_seg]
        mov [target + 2], ax
        mov byte [via_int], 0

; The registers of the block loaded, the call made with interrupts on, the
; registers and flags it left stored back.
svc_call:
        mov eax, [blk_eax]
        mov ebx, [blk_ebx]
        mov ecx, [blk_ecx]
        mov edx, [blk_edx]
        mov esi, [blk_esi]
        mov edi, [blk_edi]
        mov ebp, [blk_ebp]
        push word [blk_ds]
        mov es, [blk_es]
        pop ds
        sti
        cmp byte [cs:via_int], 0
        je .far
        pushf
        cli
        call far [cs:target]
        jmp .back
.far:   call far [cs:target]
.back:  cli
        mov [cs:blk_eax], eax
        mov [cs:blk_ebx], ebx
        mov [cs:blk_ecx], ecx
        mov [cs:blk_edx], edx
        mov [cs:blk_esi], esi
        mov [cs:blk_edi], edi
        mov [cs:blk_ebp], ebp
        pushf
        pop word [cs:blk_flags]
        mov [cs:blk_ds], ds
        mov [cs:blk_es], es
        push cs
        pop ds
svc_done:
        mov ax, cs
        mov ss, ax
        mov sp, stack_top
        mov bx, up_service
        jmp go_up

; Writes the CX low hex digits of EAX at DI.
hex:    add di, cx
.digit: dec di
        mov bl, al
        and bl, 0Fh
        add bl, '0'
        cmp bl, '9'
        jbe .put
        add bl, 'A' - '9' - 1
.put:   mov [di], bl
        shr eax, 4
        loop .digit
        ret

%ifdef TEST_POINTS
; The forced point named by MORVIK_TEST_FAULT in the environment, in [fault].
read_fault:
        mov es, [psp]
        mov es, [es:2Ch]
        xor di, di
.var:   cmp byte [es:di], 0
        je .done
        mov bx, di
        mov si, fault_var
        mov cx, fault_var_len
        repe cmpsb
        jne .next
        mov si, fault_names
        mov dl, 1
.name:  cmp byte [si], 0
        je .done
        push di
.char:  lodsb
        test al, al
        jz .end
        cmp al, [es:di]
        jne .skip
        inc di
        jmp .char
.end:   cmp byte [es:di], 0
        pop di
        je .found
        inc dl
        jmp .name
.skip:  pop di
.rest:  lodsb
        test al, al
        jnz .rest
        inc dl
        jmp .name
.found: mov [fault], dl
        ret
.next:  mov di, bx
.skipvar:
        cmp byte [es:di], 0
        je .after
        inc di
        jmp .skipvar
.after: inc di
        jmp .var
.done:  ret
fault_var: db 'MORVIK_TEST_FAULT='
fault_var_len equ $ - fault_var
fault_names: db 'v86', 0, 'no387', 0, 'noxms', 0, 'break', 0, 'crit', 0, 'exception', 0, 'gp', 0, 'waitbreak', 0, 0
%endif

; ---------------------------------------------------------------------------
msg_386: db 'MORVIK needs a 386 or later processor.', 13, 10
msg_386_len equ $ - msg_386
msg_387: db 'MORVIK needs a maths coprocessor: a 387, or a 486DX or later.', 13, 10
msg_387_len equ $ - msg_387
msg_v86: db 'MORVIK needs the processor in real mode: it runs in virtual 8086 mode (a memory '
        db 'manager such as EMM386 is loaded), and MORVIK has no DPMI or VCPI support. '
        db 'Start DOS without the memory manager.', 13, 10
msg_v86_len equ $ - msg_v86
msg_memory: db 'MORVIK needs XMS memory (HIMEM.SYS), or '
msg_memory_len equ $ - msg_memory
        db '0000000000'
kb_end:
msg_memory_kb:
        db ' KB of free conventional memory.', 13, 10
msg_memory_kb_len equ $ - msg_memory_kb
msg_exception: db 'morvik: internal error: exception '
msg_exception_vector: db '00 at '
msg_exception_eip: db '00000000h', 13, 10
msg_exception_len equ $ - msg_exception

HELD_XMS equ 1                  ; what [held] says the start holds
HELD_LOCK equ 2
HELD_A20 equ 4
HELD_HOOKS equ 8

align 4
; The call block the image fills (realmode.cpp's call_block): a request,
; the registers in and out, then what the start found (start_info).
block:
blk_kind: dw 0
blk_vec: dw 0
blk_eax: dd 0
blk_ebx: dd 0
blk_ecx: dd 0
blk_edx: dd 0
blk_esi: dd 0
blk_edi: dd 0
blk_ebp: dd 0
blk_ds: dw 0
blk_es: dw 0
blk_flags: dw 0
blk_seg: dw 0
blk_off: dw 0
blk_status: dw 0
info_psp: dw 0
info_tb_seg: dw 0
info_tb_size: dw 0
info_dos_version: dw 0
info_break_seg: dw 0
info_test_fault: dw 0
info_date_cx: dw 0
info_date_dx: dw 0
info_time_cx: dw 0
info_time_dx: dw 0
blk_speaker: dw 0               ; not 0 while the image sounds the speaker

align 4
start_lin: dd 0                 ; the start's linear address
image_lin: dd 0                 ; the image's
xms: dd 0                       ; the XMS driver's entry
xms_handle: dw 0
target: dd 0                    ; the far address of a call
exception_eip: dd 0
up_entry: dd 0                  ; the ways up: offset and selector
        dw SEL_CODE
up_service: dd 0
        dw SEL_CODE
up_irq: dd 0
        dw SEL_CODE
rm_down_ptr:                    ; the way into real mode: rm_down in this segment
        dw rm_down, 0
psp:    dw 0
scratch: dw 0
held:   db 0
via_int: db 0
fault:  db 0
align 4
emm:                            ; an XMS move: the image up into the block
emm_length: dd 0
        dw 0
emm_source: dd 0
emm_dest_handle: dw 0
        dd 0
rm_idt: dw 3FFh
        dd 0
align 8
gdt:    dq 0
        dw 0FFFFh, 0            ; 08h: the image's code, 4 GB
        db 0, 9Ah, 0CFh, 0
        dw 0FFFFh, 0            ; 10h: the image's data, 4 GB
        db 0, 92h, 0CFh, 0
        dw 0FFFFh, 0            ; 18h: the start's code, 16-bit
        db 0, 9Ah, 0, 0
        dw 0FFFFh, 0            ; 20h: the start's data, 16-bit
        db 0, 92h, 0, 0
        dw 0FFFFh, 0            ; 28h: flat data, 4 GB from 0
        db 0, 92h, 0CFh, 0
gdt_desc:
        dw gdt_desc - gdt - 1
        dd 0
align 2
stack:  times 1024 dw 0
stack_top:

align 16
image:  incbin IMAGE
file_end:
