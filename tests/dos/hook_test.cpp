// HOOKTEST: enters the critical-error hook the way DOS does, through a
// stand-in for INT 21h, and checks what the stand-in's caller sees: carry set,
// AX = 150 + (device error number & 1Fh), every other register unchanged.
// Exit status 0 when every case holds.
#include "dos/dos_system.h"
#include "tests/dos/dos_test_io.h"

extern "C" {
void standIn();
void probeStandIn();
uint16_t standInErrorNumber;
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

bool check(uint16_t errorNumber) {
  standInErrorNumber = errorNumber;
  probeStandIn();
  const uint16_t expected[9] = {static_cast<uint16_t>(150 + (errorNumber & 0x1F)),
                                0x1111,
                                0x2222,
                                0x3333,
                                0x4444,
                                0x5555,
                                0x6666,
                                programSegment(),
                                0x1234};
  bool holds = (observed[9] & 1) != 0;
  for (int i = 0; i < 9; ++i) holds = holds && observed[i] == expected[i];
  putText(holds ? "ok " : "FAILED ");
  putHex(errorNumber);
  putText(":");
  for (uint16_t value : observed) {
    putText(" ");
    putHex(value);
  }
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
  for (uint16_t number : numbers) all = check(number) && all;
  setInterruptVector(0x24, old24);
  setInterruptVector(0x60, old60);
  exitWith(all ? 0 : 1);
}
