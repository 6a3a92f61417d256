// INJECT's hook on INT 21h: at the calls its items name, it does what DOS
// or another program would do there (inject.cpp lists the actions); every
// other call goes on to DOS. It counts the calls that settle drives (0Dh)
// and close handles (3Eh). Only the child's calls count: the caller's
// segment is not this one.
#include "tests/dos/dos_frame.inc"
    .code16
    .text

    .set ItemSize, 10       // function, handle, left, action, AL, AH, DI, then, times, answer
    .set Function, 0
    .set Handle, 1          // FFh: any handle
    .set Left, 2            // the matching calls until it acts; 0 once it has
    .set Action, 3          // as inject.cpp lists them
    .set Al24, 4            // the drive (a device error), the interrupt; AX ('r', 'e')
    .set Ah24, 5            // what the device error allows, as DOS gives it in AH
    .set Di24, 6            // the device error number; BX ('r')
    .set Then, 7            // after a device error: 'p' on, 's' half the count, 'f' failed
    .set Times, 8           // how many times DOS raises it in the call
    .set Answer, 9          // the hook's last answer to DOS; FFh for none

    .globl int21Hook, int21Alias, movedHandler, parentBreak
int21Alias:                 // where the moved INT 21h points: the same hook
int21Hook:
    push %bp
    mov %sp, %bp
    push %ax
    mov %cs, %ax
    cmp %ax, 4(%bp)         // the caller's CS
    pop %ax
    pop %bp
    je toDos
    cmp $0x0d, %ah
    jne 1f
    incw %cs:resets
1:  cmp $0x3e, %ah
    jne 2f
    incw %cs:closes
2:  push %si
    push %cx
    movw $0, %cs:acting
    mov $items, %si
    mov %cs:itemCount, %cx
    jcxz matched
nextItem:
    cmp %cs:Function(%si), %ah
    jne skip
    cmpb $0xff, %cs:Handle(%si)
    je counts
    cmp %cs:Handle(%si), %bl
    jne skip
counts:
    cmpb $0, %cs:Left(%si)
    je skip
    decb %cs:Left(%si)
    jnz skip
    cmpw $0, %cs:acting
    jne skip
    mov %si, %cs:acting     // the first item whose turn it is acts
skip:
    add $ItemSize, %si
    loop nextItem
matched:
    pop %cx
    pop %si
    cmpw $0, %cs:acting
    je toDos
    push %si
    mov %cs:acting, %si
    cmpb $'d', %cs:Action(%si)
    je deviceError
    cmpb $'i', %cs:Action(%si)
    je interrupt
    cmpb $'r', %cs:Action(%si)
    je answer
    cmpb $'e', %cs:Action(%si)
    je failure
    cmpb $'s', %cs:Action(%si)
    je short
    pop %si
    call moveVectors
toDos:
    ljmp *%cs:oldInt21

// The call answered in DOS's place: AX and BX as the item gives them.
answer:
    mov %cs:Al24(%si), %ax
    mov %cs:Di24(%si), %bx
    pop %si
    push %bp
    mov %sp, %bp
    andw $0xfffe, 6(%bp)    // carry clear in the caller's flags
    pop %bp
    iret

// The call failed in DOS's place, with the item's code.
failure:
    mov %cs:Al24(%si), %ax
    pop %si
failed:
    push %bp
    mov %sp, %bp
    orw $1, 6(%bp)          // carry set in the caller's flags
    pop %bp
    iret

// DOS stopped half-way: the transfer is cut short, as on a full disk.
short:
    pop %si
    shr $1, %cx
    jmp toDos

// With the stack as DOS builds it for INT 24h: the caller's registers, in
// DOS's order, then DOS's own return point.
deviceError:
    pop %si
    pushCallersRegisters
    mov %cs:acting, %si
    mov %cs:Times(%si), %al
    mov %al, %cs:timesLeft
raiseAgain:
    mov %cs:acting, %si
    mov %cs:Al24(%si), %ax  // AL the drive, AH the flags
    movzbw %cs:Di24(%si), %di
    int $0x24
    mov %cs:acting, %si
    mov %al, %cs:Answer(%si)
    decb %cs:timesLeft
    jnz raiseAgain
    popCallersRegisters
    push %si
    mov %cs:acting, %si
    cmpb $'s', %cs:Then(%si)
    je short
    cmpb $'f', %cs:Then(%si)
    pop %si
    jne toDos
    mov $0x53, %ax          // fail on INT 24h: the call failed under Fail
    jmp failed

// A break as DOS raises it, or a processor fault (00h, or 3Fh), in place of
// the call; where the handler returns, the call goes on.
interrupt:
    cmpb $0x23, %cs:Al24(%si)
    je break
    cmpb $0x3f, %cs:Al24(%si)
    pop %si
    je fault3F
    int $0x00
    jmp toDos
fault3F:
    int $0x3f
    jmp toDos
break:
    pop %si
    int $0x23
    jmp toDos

// Every vector the tool may save and put back but 23h points elsewhere
// (21h to this same hook), as a program loaded during the run might leave
// them.
moveVectors:
    push %es
    push %si
    push %bx
    push %ax
    xor %ax, %ax
    mov %ax, %es
    mov $movedNumbers, %si
    cli
nextMoved:
    mov %cs:(%si), %bl
    cmp $0xff, %bl
    je moved
    inc %si
    xor %bh, %bh
    shl $2, %bx
    movw $movedHandler, %es:(%bx)
    cmpw $0x84, %bx
    jne 3f
    movw $int21Alias, %es:(%bx)
3:  mov %cs, %es:2(%bx)
    jmp nextMoved
moved:
    sti
    pop %ax
    pop %bx
    pop %si
    pop %es
    ret

// What the moved vectors point at, but 21h.
movedHandler:
    iret

// INT 23h while INJECT runs: the parent's break handler, which a break in
// the child must never reach while the child's hook is in.
parentBreak:
    incw %cs:parentBreaks
    iret

movedNumbers:
    .byte 0x00, 0x02, 0x1b, 0x21, 0x24, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a
    .byte 0x3b, 0x3c, 0x3d, 0x3e, 0x3f, 0x75, 0xff

    .bss
    .balign 2
acting:
    .skip 2
timesLeft:
    .skip 1
