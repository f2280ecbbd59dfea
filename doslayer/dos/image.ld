/* The DOS image: flat, linked at 0 (the start bases its selectors at the
   image), its header first. What the file holds is loaded; the stores marked
   MORVIK_UNZEROED (base/sizes.h), the bss, the heap and the stack follow it
   in the same block of memory, and only the bss is cleared. */
ENTRY(dos_image_head)
SECTIONS
{
  . = 0;
  .text : { KEEP(*(.head)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : ALIGN(4) {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  . = ALIGN(16);
  __image_end = .;
  .unzeroed (NOLOAD) : { *(.bss.unzeroed) . = ALIGN(16); }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) . = ALIGN(16); __bss_end = .; }
  __heap_start = __bss_end;
  __heap_end = __heap_start + __heap_size;
  __stack_top = __heap_end + __stack_size;
  ASSERT(dos_idt_stubs_end <= 0x10000, "the interrupt stubs lie past the image's first 64 KB")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gcc_except_table*) *(.fini_array*) *(.dtors*) }
}
