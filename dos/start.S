// The start of RROBIN.COM. DOS loads it at offset 100h with CS, DS, ES and SS
// all on the program segment prefix and SP at the top of the segment.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld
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
