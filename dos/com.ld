/* A .COM program: one 64 KiB segment, code and data from offset 100h. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __bss_start = .;
  /* The file holds everything up to here; it is kept small. */
  ASSERT(__bss_start - 0x100 < 10240, "a DOS program here must stay under 10 KiB")
  .bss : { *(.bss .bss.*) *(COMMON) }
  __bss_end = .;
  /* Static constructors would need running: there must be none. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run in RROBIN.COM")
  /* The stack follows, and ends the memory the program uses: 2 KiB, three
     times the deepest use measured (600 bytes, for a message), which leaves
     room for the interrupts that run on it. */
  __stack_top = ALIGN(__bss_end + 0x800, 16);
  __stack_paragraphs = __stack_top / 16;
  ASSERT(__stack_top <= 0xFFF0, "RROBIN.COM leaves too little of its segment for the stack")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
