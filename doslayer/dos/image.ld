/* The DOS image: flat, linked at 0 (the start bases its selectors at the
   image), its header first. What the file holds is loaded; the stores marked
   MORVIK_UNZEROED (base/sizes.h), the bss, the heap and the stack follow it
   in the same block of memory; of the texts (MORVIK_TEXT, base/text.h),
   laid end to end and padded to a multiple of four (the entry clears four a
   turn), only the first 16 bytes of each are cleared, and the
   bss whole. */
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
  .texts (NOLOAD) : { __texts_start = .; *(.bss.texts) . = __texts_start + (. - __texts_start + 575) / 576 * 576; __texts_end = .; }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) . = ALIGN(16); __bss_end = .; }
  __heap_start = __bss_end;
  __heap_end = __heap_start + __heap_size;
  __stack_top = __heap_end + __stack_size;
  ASSERT((__texts_end - __texts_start) % 144 == 0, "a store among the texts is not a text of 144 bytes")
  ASSERT(dos_idt_stubs_end <= 0x10000, "the interrupt stubs lie past the image's first 64 KB")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gcc_except_table*) *(.fini_array*) *(.dtors*) }
}
