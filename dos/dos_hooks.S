// The interrupt handlers RROBIN.COM puts in place while it runs.
    .code16
    .text

// Calls a C function that never returns, from an interrupt: the compiler's
// code wants DS and ES on the program's segment and the direction flag clear.
    .macro callC function
    push %cs
    pop %ds
    push %cs
    pop %es
    cld
    movzwl %sp, %esp
    calll \function
    .endm

// INT 23h, the break key: DOS enters here in place of the INT 21h call during
// which it noticed the key. The run is abandoned and the process ends; this
// never returns.
    .globl breakEntry
breakEntry:
    callC dosOnBreak

// INT 00h and INT 3Fh: nothing in the tool raises either; should one come,
// the process still ends through its own end, with the handlers put back.
    .globl faultEntry
faultEntry:
    callC dosOnFault

// INT 24h, a device error inside an INT 21h call. DI's low byte is the
// device error number. Where DOS takes Fail (AL = 3) for an answer, the hook
// notes the code 150 + (number & 1Fh) for the call's caller and gives it:
// DOS then ends the call along its own error path, which leaves its buffers
// clean, and the caller turns the failure into the noted code. A DOS that
// cannot take Fail would ask the user; the call is then left at once, below.
    .globl criticalErrorEntry
criticalErrorEntry:
    cmpb $0, %cs:dosTakesFail
    je leaveCall
    test $0x08, %ah         // Fail allowed for this error
    jz leaveCall
    cmpw $0, %cs:deviceErrorCode
    jne answerFail          // a call that fails twice keeps its first code
    push %ax
    mov %di, %ax
    and $0x1f, %ax
    add $150, %ax           // DeviceErrorBase
    mov %ax, %cs:deviceErrorCode
    pop %ax
answerFail:
    mov $3, %al
    iret

// On entry the stack holds DOS's return point (IP, CS, flags), then the
// caller's AX, BX, CX, DX, SI, DI, BP, DS and ES at its INT 21h, then the
// caller's return point. Return straight to the caller as if its call had
// failed with code 150 + (number & 1Fh): carry set, AX the code, every other
// register as it was.
leaveCall:
    sti
    add $6, %sp             // DOS's own return point is not taken
    mov $0x54, %ah          // get verify flag: ends DOS's handling of the failed call
    int $0x21
    mov %di, %ax
    and $0x1f, %ax
    add $150, %ax           // DeviceErrorBase
    add $2, %sp             // the caller's AX gives way to the code
    pop %bx
    pop %cx
    pop %dx
    pop %si
    pop %di
    pop %bp
    pop %ds
    pop %es
    push %bp
    mov %sp, %bp
    orw $1, 6(%bp)          // carry set in the caller's flags
    pop %bp
    iret

    .bss
    .globl deviceErrorCode, dosTakesFail
    .balign 2
deviceErrorCode:            // the code noted for the call in progress, or 0
    .skip 2
dosTakesFail:               // set at start-up where DOS is 3.10 or later
    .skip 1
