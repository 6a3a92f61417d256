// HOOKTEST: enters the critical-error hook the way DOS does, through a
// stand-in for INT 21h, and checks what the stand-in's caller sees. Where the
// hook leaves the call: carry set, AX = 150 + (device error number & 1Fh),
// every other register unchanged. Where it answers Fail: DOS gets 3 and ends
// the call itself, the code is noted for the caller (the first of the call's
// errors) with the drive (B here) of a disk's error, FFh for a character
// device's, and no register changes but AX, which the stand-in sets. In a
// close that allows it the answer is Ignore (0), with the same notes. The
// 64th error of one call leaves it, as a kernel that asks for ever needs.
// Either way the run is marked to settle the drives at its end.
// Exit status 0 when every case holds.
#include "dos/dos_system.h"
#include "tests/dos/dos_test_io.h"

extern "C" {
void standIn();
void probeStandIn();
uint16_t standInErrorNumber;
uint8_t standInFlags;   // AH for INT 24h: bit 3, Fail allowed
uint8_t standInAnswer;  // AL as the hook gave it back, where it did
// What the caller saw: AX, BX, CX, DX, SI, DI, BP, DS, ES, flags.
uint16_t observed[10];
// The hooks' file calls these for a break or a fault; neither comes here.
[[noreturn]] void dosOnBreak() {
  exitWith(3);
}
[[noreturn]] void dosOnFault() {
  exitWith(3);
}
}

namespace {

constexpr uint16_t StandInsOwnReturn = 0xDEAD;

struct HookCase {
  uint16_t errorNumber;
  uint8_t takesFail;  // dosTakesFail
  uint8_t flags;      // AH: 02h a write; 08h Fail allowed, 20h Ignore; 80h a character device
  uint16_t noted;     // deviceErrorCode before the error: an earlier one's code
  uint8_t closing;    // closingFile
  uint8_t before;     // errorsInCall: the call's errors before this one
};

bool check(const HookCase& c) {
  standInErrorNumber = c.errorNumber;
  standInFlags = c.flags;
  standInAnswer = 0;
  dosTakesFail = c.takesFail;
  deviceErrorCode = c.noted;
  deviceErrorDrive = 0x55;
  closingFile = c.closing;
  errorsInCall = c.before;
  unsettled = 0;
  probeStandIn();
  uint16_t code = static_cast<uint16_t>(150 + (c.errorNumber & 0x1F));
  bool fails = c.takesFail != 0 && (c.flags & 0x08) != 0 && c.before < 63;
  const uint16_t expected[9] = {fails ? StandInsOwnReturn : code,
                                0x1111,
                                0x2222,
                                0x3333,
                                0x4444,
                                0x5555,
                                0x6666,
                                programSegment(),
                                0x1234};
  uint8_t answer = c.closing != 0 && (c.flags & 0x20) != 0 ? 0 : 3;
  uint8_t drive = c.noted != 0 ? 0x55 : (c.flags & 0x80) != 0 ? 0xFF : 1;
  bool holds = fails ? standInAnswer == answer &&
                           deviceErrorCode == (c.noted != 0 ? c.noted : code) &&
                           deviceErrorDrive == drive
                     : (observed[9] & 1) != 0;
  holds = holds && unsettled == 1;  // however it answered, the end settles
  for (int i = 0; i < 9; ++i) holds = holds && observed[i] == expected[i];
  putText(holds ? "ok " : "FAILED ");
  putHex(c.errorNumber);
  putText(!fails ? " leave" : standInAnswer == 0 ? " ignore" : " fail");
  putText(":");
  for (uint16_t value : observed) {
    putText(" ");
    putHex(value);
  }
  putText(" noted ");
  putHex(deviceErrorCode);
  putText("\r\n");
  return holds;
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  FarAddress old24 = getInterruptVector(0x24);
  FarAddress old60 = getInterruptVector(0x60);
  setInterruptVector(0x24, handlerAt(criticalErrorEntry));
  setInterruptVector(0x60, handlerAt(standIn));
  bool all = true;
  static const uint16_t numbers[] = {0x00, 0x02, 0x0A, 0x0B, 0x0C, 0x1F, 0x2A, 0xFF};
  for (uint16_t number : numbers) {
    const HookCase cases[] = {
        {number, 0, 0x02, 0, 0, 0},     // DOS before 3.10, no Fail allowed
        {number, 0, 0x0A, 0, 0, 0},     // DOS before 3.10
        {number, 0, 0x2A, 0, 1, 0},     // DOS before 3.10, in a close
        {number, 1, 0x02, 0, 0, 0},     // Fail not allowed for this error
        {number, 1, 0x0A, 0, 0, 0},     // a disk's error
        {number, 1, 0x8A, 0, 0, 0},     // a character device's error
        {number, 1, 0x0A, 152, 0, 0},   // the call's second error
        {number, 1, 0x2A, 0, 0, 0},     // Ignore allowed, not in a close
        {number, 1, 0x2A, 0, 1, 0},     // in a close
        {number, 1, 0xAA, 0, 1, 0},     // a character device's, in a close
        {number, 1, 0x0A, 0, 1, 0},     // in a close that allows no Ignore
        {number, 1, 0x2A, 152, 1, 0},   // the close's second error
        {number, 1, 0x0A, 152, 0, 62},  // the call's 63rd error
        {number, 1, 0x0A, 152, 0, 63},  // its 64th: the call is left
        {number, 1, 0x2A, 152, 1, 63},  // a close's 64th
    };
    for (const HookCase& c : cases) all = check(c) && all;
  }
  setInterruptVector(0x24, old24);
  setInterruptVector(0x60, old60);
  exitWith(all ? 0 : 1);
}
