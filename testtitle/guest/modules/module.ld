/* Partial link of one relocatable module into the sections the converter
   maps to module sections: .text (the code section, the head first), the
   empty .absolute, .rodata, .data and .bss. */
SECTIONS {
  .text 0 : {
    KEEP(*(.module_head))
    *(.text .text.*)
    INCLUDE placements.ld
  }
  .absolute 0 : { KEEP(*(.absolute)) }
  .rodata 0 : { *(.rodata .rodata.*) }
  .data 0 : { *(.data .data.* .sdata .sdata.*) }
  .bss 0 : { *(.bss .bss.* .sbss .sbss.*) }
  /DISCARD/ : { *(.comment) *(.note.*) *(.eh_frame) *(.gnu.attributes) }
}
