// Saving the handlers of interruptList and putting the process's own in
// place at the start, and putting the saved ones back at the end (INT 21h
// 35h and 25h), for the C code: its loops took three times the bytes. Each
// takes the count of numbers in AX, its first argument.
    .code16
    .text

    .globl installHandlers
installHandlers:
    pushl %ebx
    pushl %esi
    pushl %edi
    push %es
    mov %ax, %cx
    mov $interruptList, %si
    mov $savedHandlers, %di
nextSaved:
    lodsb
    mov $0x35, %ah
    int $0x21               // ES:BX, the handler in force
    mov %bx, (%di)
    mov %es, 2(%di)
    add $4, %di
    loop nextSaved
    mov $ownHandlers, %si
    mov $4, %cx
nextOwn:
    lodsb
    mov $0x25, %ah
    mov (%si), %dx          // DS:DX, the handler (DS is this segment)
    add $2, %si
    int $0x21
    loop nextOwn
    pop %es
    popl %edi
    popl %esi
    popl %ebx
    retl

    .globl restoreHandlers
restoreHandlers:
    pushl %ebx
    pushl %esi
    push %ds
    mov %ax, %cx
    mov $interruptList, %si
    mov $savedHandlers, %bx
nextRestored:
    mov %cs:(%si), %al
    inc %si
    mov $0x25, %ah
    mov %cs:(%bx), %dx
    mov %cs:2(%bx), %ds     // DS:DX, the handler to put back
    int $0x21
    add $4, %bx
    loop nextRestored
    pop %ds
    popl %esi
    popl %ebx
    retl

    .section .rodata
// The process's own handlers, in the order they go in: the number, then the
// handler's offset.
ownHandlers:
    .byte 0x00
    .word faultEntry
    .byte 0x23
    .word breakEntry
    .byte 0x24
    .word criticalErrorEntry
    .byte 0x3f
    .word faultEntry
