// VECTORS S saves the handlers of the interrupts that roundrobin puts back;
// VECTORS C compares them with the saved ones: exit status 0 when all are
// the same, 1 when one differs (it is named), 2 when nothing was saved.
#include "dos/dos_vectors.h"
#include "tests/dos/dos_file.h"
#include "tests/dos/dos_test_io.h"

namespace {

FarAddress saved[InterruptCount];
const char* const dataFile = "VECTORS.DAT";

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  char mode = static_cast<char>(pspByte(0x82));  // the first letter of the tail
  if (mode == 'S') {
    for (uint8_t i = 0; i < InterruptCount; ++i) saved[i] = getInterruptVector(interruptList[i]);
    exitWith(saveFile(dataFile, saved, sizeof saved) ? 0 : 2);
  }
  if (!loadFile(dataFile, saved, sizeof saved)) exitWith(2);
  uint8_t status = 0;
  for (uint8_t i = 0; i < InterruptCount; ++i) {
    FarAddress now = getInterruptVector(interruptList[i]);
    if (now.offset != saved[i].offset || now.segment != saved[i].segment) {
      putText("changed: interrupt ");
      putHex(interruptList[i]);
      putText("\r\n");
      status = 1;
    }
  }
  exitWith(status);
}
