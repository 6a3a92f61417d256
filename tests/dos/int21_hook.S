// An INT 21h hook for the test programs: it changes what DOS answers to the
// program they run, where no DOS at hand answers that way, and notes what
// that program did. hookOptions says what changes; the rest goes on to DOS.
    .code16
    .text

    .set OldDos, 1                  // DOS 2.10: its version, and no function 60h
    .set NoNul, 2                   // NUL cannot be opened: no handle is free

    .globl int21Hook
int21Hook:
    cmp $0x30, %ah
    je version
    cmp $0x60, %ah
    je trueName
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
