// The start of RROBIN.COM. DOS loads it at offset 100h of a memory block, with
// CS, DS, ES and SS all on the program segment prefix at the block's start.
#undef i386  // a predefined macro here, and a processor's name to the assembler
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    .arch i8086
    // Offset 2 of the prefix holds the segment just past the block. Code,
    // data and stack must fit in it; nothing past it is touched, the stack
    // DOS gave included.
    mov 2, %ax
    mov %cs, %bx
    sub %bx, %ax                // the block's size in paragraphs
    mov $__stack_top, %sp
    cmp $__stack_paragraphs, %ax
    jae blockHoldsProgram
    mov $4, %cl
    shl %cl, %ax
    mov %ax, %sp                // the block's end, for the message's calls
    mov $noMemory, %dx
    mov $noMemoryLength, %cx
    jmp refuse
blockHoldsProgram:
    // Up to processorChecked this is 8086 code: the compiler's code needs a
    // 386, and an older processor must get a message, not a crash. An 8086 or
    // 80186 keeps flags bits 12 to 15 set; an 80286 in real mode keeps bits
    // 12 to 14 clear.
    cld
    pushf
    pop %ax
    mov %ax, %cx
    and $0x0fff, %ax
    push %ax
    popf
    pushf
    pop %ax
    and $0xf000, %ax
    cmp $0xf000, %ax
    je tooOld
    mov %cx, %ax
    or $0x7000, %ax
    push %ax
    popf
    pushf
    pop %ax
    push %cx
    popf
    test $0x7000, %ax
    jnz processorChecked
tooOld:
    mov $oldProcessor, %dx
    mov $oldProcessorLength, %cx
// One line on standard error, then the end with status 1.
refuse:
    mov $0x40, %ah
    mov $2, %bx
    int $0x21
    mov $0x4c01, %ax
    int $0x21
    .globl processorChecked
processorChecked:
    .arch i386
    mov $0x4a00, %ax            // the block keeps only what the program uses (ES: the prefix)
    mov $__stack_paragraphs, %bx
    int $0x21

    movzwl %sp, %esp            // the compiler's code addresses the stack with ESP
    xorl %ebp, %ebp
    // Static storage starts at zero: DOS hands over memory as it finds it.
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    calll dosMain               // never returns: the process ends through INT 21h 4Ch
    hlt

    .section .rodata
oldProcessor:
    .ascii "roundrobin: this program needs a 386 processor or later\r\n"
    .set oldProcessorLength, . - oldProcessor
noMemory:
    .ascii "roundrobin: not enough memory for this program\r\n"
    .set noMemoryLength, . - noMemory
