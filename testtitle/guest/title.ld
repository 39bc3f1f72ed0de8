/* The main program on the game's layout: the start-up section and the main
   text at their exact bounds (each its own DOL text section), the routines
   pinned to fixed addresses by the generated placement fragments, zero
   padding everywhere else in the code ranges, then read-only data (with the
   exception vector code the boot code installs), data and bss, the bss
   starting with the guest data the enhancements read. */
OUTPUT_FORMAT("elf32-powerpc")
OUTPUT_ARCH(powerpc:common)
ENTRY(_start)
INCLUDE layout_symbols.ld

PHDRS {
  init PT_LOAD FLAGS(5);
  text PT_LOAD FLAGS(5);
  rodata PT_LOAD FLAGS(4);
  data PT_LOAD FLAGS(6);
  bss PT_LOAD FLAGS(6);
}

SECTIONS {
  .init INIT_START : { INCLUDE placements_init.ld } :init =0
  .text MAIN_TEXT_START : { INCLUDE placements_text.ld } :text =0
  .rodata MAIN_TEXT_END : {
    *(.rodata .rodata.* .sdata2 .sdata2.*)
    . = ALIGN(32);
  } :rodata =0
  .data : {
    *(.data .data.* .sdata .sdata.*)
    . = ALIGN(32);
  } :data =0
  .bss (NOLOAD) : {
    _bss_start = .;
    /* The game data the enhancements read lies at fixed addresses: the
       title's own variables come after it. */
    _bss_game_data = ABSOLUTE(.);
    . += ALIGN(ENHANCEMENT_DATA_END, 32) - _bss_game_data;
    *(.sbss .sbss.* .bss .bss.* COMMON)
    . = ALIGN(32);
    _bss_end = ABSOLUTE(.);
  } :bss
  /* Call stubs the linker would add; the title must need none. */
  .linker_stubs : { *(.glink) *(.iplt) *(.rela.iplt) *(.branch_lt) }
  /DISCARD/ : { *(.comment) *(.note.*) *(.eh_frame) *(.gnu.attributes) }
}
ASSERT(SIZEOF(.linker_stubs) == 0, "the title needs linker call stubs")
ASSERT(_start == ENTRY_POINT, "the entry point is not at its address")
