// HOOKTEST: enters the critical-error hook the way DOS does, through a
// stand-in for INT 21h, and checks what the stand-in's caller sees. Where the
// hook leaves the call: carry set, AX = 150 + (device error number & 1Fh),
// every other register unchanged. Where it answers Fail: DOS gets 3 and ends
// the call itself, the code is noted for the caller (the first of the call's
// errors), and no register changes but AX, which the stand-in sets.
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
  uint8_t flags;      // AH: 02h a write, 0Ah a write that may fail
  uint16_t noted;     // deviceErrorCode before the error: an earlier one's code
};

bool check(const HookCase& c) {
  standInErrorNumber = c.errorNumber;
  standInFlags = c.flags;
  standInAnswer = 0;
  dosTakesFail = c.takesFail;
  deviceErrorCode = c.noted;
  probeStandIn();
  uint16_t code = static_cast<uint16_t>(150 + (c.errorNumber & 0x1F));
  bool fails = c.takesFail != 0 && (c.flags & 0x08) != 0;
  const uint16_t expected[9] = {fails ? StandInsOwnReturn : code,
                                0x1111,
                                0x2222,
                                0x3333,
                                0x4444,
                                0x5555,
                                0x6666,
                                programSegment(),
                                0x1234};
  bool holds = fails ? standInAnswer == 3 && deviceErrorCode == (c.noted != 0 ? c.noted : code)
                     : (observed[9] & 1) != 0;
  for (int i = 0; i < 9; ++i) holds = holds && observed[i] == expected[i];
  putText(holds ? "ok " : "FAILED ");
  putHex(c.errorNumber);
  putText(fails ? " fail" : " leave");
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
    all = check(HookCase{number, 0, 0x02, 0}) && all;
    all = check(HookCase{number, 0, 0x0A, 0}) && all;  // DOS before 3.10
    all = check(HookCase{number, 1, 0x02, 0}) && all;  // Fail not allowed for this error
    all = check(HookCase{number, 1, 0x0A, 0}) && all;
    all = check(HookCase{number, 1, 0x0A, 152}) && all;  // the call's second error
  }
  setInterruptVector(0x24, old24);
  setInterruptVector(0x60, old60);
  exitWith(all ? 0 : 1);
}
