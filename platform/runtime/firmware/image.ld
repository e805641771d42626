/* A position-independent image in two parts, code and data, which tools/pe.py turns into PE sections. */
ENTRY(ImageStart)
SECTIONS {
  . = 0x1000;
  .text : { *(.text .text.*) *(.plt .plt.*) *(.rodata .rodata.*) }
  . = ALIGN(0x1000);
  .data : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*) *(.got .got.*)
  }
  .bss : { *(.bss .bss.*) *(COMMON) }
  .rela.dyn : { *(.rela.*) }
  /DISCARD/ : { *(.eh_frame*) *(.gcc_except_table*) *(.note*) *(.comment) *(.fini_array*) *(.interp) }
}
