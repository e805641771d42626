/* A position-independent image in two parts, code and data, which tools/pe.py turns into PE sections. */
ENTRY(ImageStart)
PHDRS { code PT_LOAD FLAGS(5); data PT_LOAD FLAGS(6); }
SECTIONS {
  . = 0x1000;
  .text : { *(.text .text.*) *(.plt .plt.*) *(.rodata .rodata.*) } :code
  . = ALIGN(0x1000);
  .data : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*) *(.got .got.*)
    BYTE(0) /* keeps the section in an image that has no data */
  } :data
  .bss : { *(.bss .bss.*) *(COMMON) }

  /* Behind the image: only the converter reads these. */
  .rela.dyn : { *(.rela.*) }
  .dynamic : { *(.dynamic) }
  .dynsym : { *(.dynsym) }
  .dynstr : { *(.dynstr) }
  .gnu.hash : { *(.gnu.hash) }
  /DISCARD/ : { *(.eh_frame*) *(.gcc_except_table*) *(.note*) *(.comment) *(.fini_array*) *(.interp) }
}
