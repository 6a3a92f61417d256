// ERRTO1 [words]: runs RROBIN.COM with these words and with handle 2 made the
// same file as handle 1, so that a redirection of standard output catches the
// messages too (the DOS shell cannot redirect handle 2). Exits with RROBIN's
// exit status, or 254 when it could not be run.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov $0x4a00, %ax        // keep one segment: the rest of memory is the child's
    mov $0x1000, %bx
    int $0x21
    mov $0x4600, %ax        // handle 2 becomes handle 1's file
    mov $1, %bx
    mov $2, %cx
    int $0x21
    mov %cs, %ax
    mov %ax, block + 4      // the segments of the tail and of the two FCBs
    mov %ax, block + 8
    mov %ax, block + 12
    mov %sp, savedSp        // DOS 2 does not keep the stack over an EXEC
    mov %ss, savedSs
    mov $0x4b00, %ax
    mov $program, %dx
    mov $block, %bx
    int $0x21
    cli
    mov %cs:savedSs, %ss
    mov %cs:savedSp, %sp
    sti
    push %cs
    pop %ds
    push %cs
    pop %es
    jc failed
    mov $0x4d00, %ax        // AL: the child's exit status
    int $0x21
    mov $0x4c, %ah
    int $0x21
failed:
    mov $0x4cfe, %ax
    int $0x21

program:
    .asciz "RROBIN.COM"
block:
    .word 0                 // the environment: this program's
    .word 0x80, 0           // the command tail: this program's own, passed on
    .word 0x5c, 0           // FCB 1
    .word 0x6c, 0           // FCB 2
savedSp:
    .word 0
savedSs:
    .word 0
