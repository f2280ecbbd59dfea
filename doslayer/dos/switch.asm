; The image's side of the start: its header, which the start reads and fills
; in, its entry, its interrupt table, and the way down to real mode and back.
; The start (start.asm) gives the image three selectors: 08h code and 10h
; data, both based at the image with a 4 GB limit, and its own 16-bit code
; at 18h for the way down. Everything here runs with interrupts off unless
; it says otherwise.
bits 32
cpu 386

SEL_DATA equ 10h
IDT_ENTRIES equ 256
MASTER_BASE equ 08h             ; the PICs' vectors, as the BIOS sets them
SLAVE_BASE equ 70h

; Requests to the start (AL on the way down).
DOWN_SERVICE equ 1              ; run the call block's request
DOWN_IRQ equ 2                  ; AH: the real-mode vector of a hardware interrupt
DOWN_EXCEPTION equ 3            ; AH: the vector, EDX: where

; A standard text (base/text.h): a header of three words, then 132 characters.
TEXT_SIZE equ 144

extern __image_end, __bss_start, __bss_end, __texts_start, __texts_end, __stack_top
extern __init_array_start, __init_array_end
extern dos_image_main

global dos_image_head, dos_image_base, dos_start_block, dos_rm_down
global dos_idt_stubs_end

section .head progbits alloc exec align=16
dos_image_head:
        db 'MVKI'               ; 0
        dd image_entry          ; 4: the first entry from the start
        dd service_up           ; 8: back from a service
        dd irq_up               ; 12: back from a hardware interrupt
        dd __image_end          ; 16: the bytes loaded
        dd __stack_top          ; 20: the bytes of the block
down_ptr:
        dd 0                    ; 24: the start's way down (offset in its code) ...
        dw 0                    ; 28: ... and its selector
        dw 0
dos_start_block:
        dd 0                    ; 32: the start's call block, a linear address
dos_image_base:
        dd 0                    ; 36: the image, a linear address

section .text
; The start jumps here in protected mode: the stack made, the bss zeroed and
; the texts emptied, the interrupt table loaded, the static constructors
; called, then the program.
image_entry:
        mov ax, SEL_DATA
        mov ds, ax
        mov es, ax
        mov fs, ax
        mov gs, ax
        mov ss, ax
        mov esp, __stack_top
        cld
        mov edi, __bss_start
        mov ecx, __bss_end
        sub ecx, edi
        shr ecx, 2
        xor eax, eax
        rep stosd
        ; Four texts a turn: image.ld pads the texts to a multiple of four,
        ; so the last turn stays within them.
        mov edi, __texts_start
        cmp edi, __texts_end
        jae .texts_done
.empty_texts:
        mov [edi], eax
        mov [edi + 4], eax
        mov [edi + 8], eax
        mov [edi + 12], eax
        mov [edi + 1 * TEXT_SIZE], eax
        mov [edi + 1 * TEXT_SIZE + 4], eax
        mov [edi + 1 * TEXT_SIZE + 8], eax
        mov [edi + 1 * TEXT_SIZE + 12], eax
        mov [edi + 2 * TEXT_SIZE], eax
        mov [edi + 2 * TEXT_SIZE + 4], eax
        mov [edi + 2 * TEXT_SIZE + 8], eax
        mov [edi + 2 * TEXT_SIZE + 12], eax
        mov [edi + 3 * TEXT_SIZE], eax
        mov [edi + 3 * TEXT_SIZE + 4], eax
        mov [edi + 3 * TEXT_SIZE + 8], eax
        mov [edi + 3 * TEXT_SIZE + 12], eax
        add edi, 4 * TEXT_SIZE
        cmp edi, __texts_end
        jb .empty_texts
.texts_done:
        mov eax, [dos_image_base]
        add [idt_desc + 2], eax
        lidt [idt_desc]
        sti
        mov esi, __init_array_start
.ctor:  cmp esi, __init_array_end
        jae .main
        call [esi]
        add esi, 4
        jmp .ctor
.main:  call dos_image_main
        ud2

; One stub per vector, all of one size: exceptions with an error code have it
; on the stack already, the others push a zero in its place. The master PIC
; keeps the BIOS's vectors, 08h-0Fh, which the processor also raises for
; exceptions: those stubs ask the PIC which it is.
STUB_SIZE equ 16
stubs:
%assign v 0
%rep IDT_ENTRIES
  %if v >= MASTER_BASE && v < MASTER_BASE + 8
        push eax
        mov eax, (v << 8) | DOWN_IRQ
        jmp master_vector
  %elif v >= SLAVE_BASE && v < SLAVE_BASE + 8
        push eax
        mov eax, (v << 8) | DOWN_IRQ
        jmp irq_common
  %else
    %if !(v == 17)
        push dword 0
    %endif
        push dword v
        jmp exception_common
  %endif
        times (v + 1) * STUB_SIZE - ($ - stubs) int3
%assign v v + 1
%endrep
dos_idt_stubs_end:

; A CPU exception: the start reports it, puts everything back and ends the
; program. Stack: vector, error code, EIP.
exception_common:
        cli
        mov eax, [esp]
        shl eax, 8
        mov al, DOWN_EXCEPTION
        mov edx, [esp + 8]
        mov [saved_esp], esp
        jmp far [down_ptr]

; Vector 08h-0Fh (AH), the saved EAX on the stack: a hardware interrupt when
; the master PIC has its IRQ in service, else an exception (08h and 0Ah-0Eh
; with an error code). The processor never raises 0Fh: that is IRQ 7, also
; when it is spurious and nothing is in service (its handler knows).
master_vector:
        push ecx
        mov cl, ah
        sub cl, MASTER_BASE
        mov al, 0Bh             ; OCW3: the in-service register next
        out 20h, al
        in al, 20h
        mov ch, al
        mov al, 0Ah             ; and the request register again
        out 20h, al
        cmp cl, 7
        je .irq
        shr ch, cl
        test ch, 1
        jnz .irq
        movzx edx, cl
        pop ecx
        add esp, 4
        cmp dl, 09h - MASTER_BASE
        jne .code
        push dword 0
.code:  add edx, MASTER_BASE
        push edx
        jmp exception_common
.irq:   pop ecx
        mov al, DOWN_IRQ
; A hardware interrupt: its real-mode handler runs, then the image goes on.
irq_common:
        call irq_down
        pop eax
        iretd
irq_down:
        pushfd
        pushad
        mov [saved_esp], esp
        jmp far [down_ptr]

; void dos_rm_down(): the start runs the request of its call block in real
; mode. Interrupts are as they were before it afterwards.
dos_rm_down:
        pushfd
        pushad
        cli
        mov eax, DOWN_SERVICE
        mov [saved_esp], esp
        jmp far [down_ptr]

; The start comes back here in protected mode, with interrupts off.
align 16
service_up:
irq_up:
        mov ax, SEL_DATA
        mov ds, ax
        mov es, ax
        mov fs, ax
        mov gs, ax
        mov ss, ax
        mov esp, [saved_esp]
        lidt [idt_desc]
        popad
        popfd
        ret

section .data
align 4
idt_desc:
        dw IDT_ENTRIES * 8 - 1
        dd idt                  ; the image's base added at the entry

; Each vector has a gate to its stub: exceptions and unexpected vectors
; report themselves; the PICs' vectors go down to the real-mode handlers.
; The gates are made here: the image is linked at 0, and the stubs lie in its
; first 64 KB (image.ld checks), so an offset's high half is 0.
align 8
idt:
%assign v 0
%rep IDT_ENTRIES
        dw stubs + v * STUB_SIZE, 08h, 8E00h, 0
%assign v v + 1
%endrep

section .bss
align 4
saved_esp:
        resd 1

section .note.GNU-stack noalloc noexec nowrite progbits
