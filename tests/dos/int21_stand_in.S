// A stand-in for INT 21h meeting a device error: it enters INT 24h with the
// stack exactly as DOS builds it, so that the critical-error hook can be
// tested where no device can be made to fail.
#include "tests/dos/dos_frame.inc"
    .code16
    .text

    .globl standIn                  // installed on INT 60h
standIn:
    pushCallersRegisters
    mov %cs:standInErrorNumber, %di // DOS passes the device error number in DI
    mov %cs:standInFlags, %ah       // AH: a write, and what DOS allows for an answer
    mov $0x01, %al                  // AL: the drive, B
    int $0x24                       // pushes DOS's own return point
    // A hook that comes back here has answered DOS instead of the caller.
    mov %al, %cs:standInAnswer
    popCallersRegisters
    mov $0xDEAD, %ax
    iret

// Calls INT 60h with known values in every register and notes what comes back.
    .globl probeStandIn
probeStandIn:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    push %es
    mov $0x1234, %ax
    mov %ax, %es
    mov $0x1111, %bx
    mov $0x2222, %cx
    mov $0x3333, %dx
    mov $0x4444, %si
    mov $0x5555, %di
    mov $0x6666, %bp
    mov $0x7777, %ax
    clc
    int $0x60
    pushf
    mov %ax, %cs:observed + 0
    mov %bx, %cs:observed + 2
    mov %cx, %cs:observed + 4
    mov %dx, %cs:observed + 6
    mov %si, %cs:observed + 8
    mov %di, %cs:observed + 10
    mov %bp, %cs:observed + 12
    mov %ds, %cs:observed + 14
    mov %es, %cs:observed + 16
    pop %cs:observed + 18
    push %cs
    pop %ds
    pop %es
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
