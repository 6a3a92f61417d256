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
// which it noticed the key. The first break abandons the run and ends the
// process, and does not return. Any later one returns at once, and DOS makes
// its call again: the end goes on at its own depth, however many breaks come
// (a held key sends one for each call).
    .globl breakEntry
breakEntry:
    btsw $0, %cs:breakTaken
    jc answered
    callC dosOnBreak

// INT 00h and INT 3Fh: nothing in the tool raises either; should one come,
// the process still ends through its own end, with the handlers put back.
    .globl faultEntry
faultEntry:
    callC dosOnFault

// More device errors than this in one call mean a kernel that asks again for
// ever (FreeDOS does, for a write to a diskette taken out as it is read):
// the hook then leaves the call, as below. A call that writes every dirty
// buffer out meets one error at most for each (BUFFERS=20 here, and a FAT
// has two copies).
    .set MaxErrorsInCall, 64

// INT 24h, a device error inside an INT 21h call. DI's low byte is the
// device error number. Where DOS takes Fail (AL = 3) for an answer, the hook
// notes the code 150 + (number & 1Fh) for the call's caller, and the drive
// of a disk's error, and gives it:
// DOS then ends the call along its own error path, which leaves its buffers
// clean, and the caller turns the failure into the noted code. In a close
// the answer is Ignore where DOS allows it: a close that fails keeps the
// file's entry in DOS's file table for good, and its bytes are lost either
// way (the failure is still noted). A DOS that cannot take Fail would ask
// the user; the call is then left at once, below.
    .globl criticalErrorEntry
criticalErrorEntry:
    movb $1, %cs:unsettled  // however it is answered, the end settles the drives
    cmpb $0, %cs:dosTakesFail
    je leaveCall
    test $0x08, %ah         // Fail allowed for this error
    jz leaveCall
    incb %cs:errorsInCall
    cmpb $MaxErrorsInCall, %cs:errorsInCall
    jae leaveCall
    cmpw $0, %cs:deviceErrorCode
    jne answerFail          // a call that fails twice keeps its first code
    push %ax
    test $0x80, %ah         // a disk's error: AL is its drive (0 = A)
    jz noteDrive
    mov $0xff, %al          // a character device's belongs to the call itself
noteDrive:
    mov %al, %cs:deviceErrorDrive
    mov %di, %ax
    and $0x1f, %ax
    add $150, %ax           // DeviceErrorBase
    mov %ax, %cs:deviceErrorCode
    pop %ax
answerFail:
    mov $3, %al
    cmpb $0, %cs:closingFile
    je answered
    test $0x20, %ah         // Ignore allowed
    jz answered
    mov $0, %al             // Ignore: the close goes on to release its entry
answered:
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
    .globl deviceErrorCode, deviceErrorDrive, errorsInCall, dosTakesFail, closingFile
    .globl unsettled, breakTaken
    .balign 2
breakTaken:                 // bit 0: a break has begun the end, or the end is decided
    .skip 2
deviceErrorCode:            // the code noted for the call in progress, or 0
    .skip 2
deviceErrorDrive:           // its drive, or FFh for a character device
    .skip 1
errorsInCall:               // the device errors of the call in progress
    .skip 1
dosTakesFail:               // set at start-up where DOS is 3.10 or later
    .skip 1
closingFile:                // set while a handle is closed
    .skip 1
unsettled:                  // set by a device error or a break: the end settles
    .skip 1
