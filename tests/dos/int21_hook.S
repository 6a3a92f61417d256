// An INT 21h hook for the test programs: it changes what DOS answers to the
// program they run, where no DOS at hand answers that way, and notes what
// that program did. hookOptions says what changes; the rest goes on to DOS.
    .code16
    .text

    .set OldDos, 1                  // DOS 2.10: its version, and no function 60h
    .set NoNul, 2                   // NUL cannot be opened: no handle is free

    .globl int21Hook
int21Hook:
    cmpw $0, %cs:breaksLeft
    jne queueBreak
dispatch:
    cmp $0x30, %ah
    je version
    cmp $0x60, %ah
    je trueName
    cmp $0x3306, %ax
    je kernelVersion
    cmp $0x3d, %ah
    je open
    cmp $0x4c, %ah
    je terminate
toDos:
    ljmp *%cs:oldInt21

version:
    testb $OldDos, %cs:hookOptions
    jz toDos
    mov $0x0a02, %ax                // AL 2, AH 10: DOS 2.10
    xor %bx, %bx
    xor %cx, %cx
    iret

// DOS 2 has no true version: function 33h answers 06h with AL FFh.
kernelVersion:
    testb $OldDos, %cs:hookOptions
    jz toDos
    mov $0xff, %al
    iret

// DOS 2 answers a function it lacks with AL 0 and nothing else changed.
trueName:
    testb $OldDos, %cs:hookOptions
    jz toDos
    incw %cs:trueNameCalls
    mov $0, %al
    iret

open:
    testb $NoNul, %cs:hookOptions
    jz toDos
    push %si
    mov %dx, %si
    cmpw $0x554e, (%si)             // "NU"
    jne notNul
    cmpw $0x004c, 2(%si)            // "L", then the end of the name
    jne notNul
    pop %si
    mov $4, %ax                     // too many open files
    push %bp
    mov %sp, %bp
    orw $1, 6(%bp)                  // carry set in the caller's flags
    pop %bp
    iret
notNul:
    pop %si
    jmp toDos

// The end of the program: the size of its memory block, which starts at its
// prefix (CS, for a .COM program) and has its control block just before.
terminate:
    push %bp
    mov %sp, %bp
    push %ax
    push %es
    mov 4(%bp), %ax                 // the caller's CS
    dec %ax
    mov %ax, %es
    mov %es:3, %ax
    mov %ax, %cs:endBlockSize
    pop %es
    pop %ax
    pop %bp
    jmp toDos

// A Ctrl-C put in the BIOS keyboard buffer (at 40h:1Ah its head, 1Ch its
// tail, 1Eh to 3Dh the ring), where DOS looks for the break key as the call
// begins: at each call of a program whose break hook is in (INT 23h in its
// own segment) from its first write on, when its files are open and its
// end has the most to do. Not at the end of the program, which DOS may not
// look at.
queueBreak:
    cmp $0x4c, %ah
    je dispatch
    push %bp
    mov %sp, %bp
    push %ds
    push %bx
    push %ax
    xor %bx, %bx
    mov %bx, %ds
    mov 4(%bp), %bx                 // the caller's CS
    cmp 0x8e, %bx                   // INT 23h's segment
    jne queued
    cmp $0x40, %ah
    je writing
    cmpb $0, %cs:breaksBegun
    je queued
writing:
    movb $1, %cs:breaksBegun
    mov $0x40, %ax
    mov %ax, %ds
    mov 0x1c, %bx
    lea 2(%bx), %ax
    cmp $0x3e, %ax
    jb inRing
    mov $0x1e, %ax
inRing:
    cmp 0x1a, %ax                   // the buffer is full
    je queued
    movw $0x2e03, (%bx)             // Ctrl-C: scan code 2Eh, character 03h
    mov %ax, 0x1c
    decw %cs:breaksLeft
queued:
    pop %ax
    pop %bx
    pop %ds
    pop %bp
    jmp dispatch

    .bss
breaksBegun:
    .skip 1
