// VECTORS S saves every interrupt vector, all 256; VECTORS C compares them
// with the saved ones: exit status 0 when all are the same, 1 when one
// differs (each is named), 2 when nothing was saved. Beyond the 19 that
// roundrobin saves and puts back, none may change at all.
#include "dos/dos_vectors.h"
#include "tests/dos/dos_file.h"
#include "tests/dos/dos_test_io.h"

namespace {

constexpr int VectorCount = 256;
FarAddress saved[VectorCount];
const char* const dataFile = "VECTORS.DAT";

FarAddress vector(int number) {
  return getInterruptVector(static_cast<uint8_t>(number));
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  char mode = static_cast<char>(pspByte(0x82));  // the first letter of the tail
  if (mode == 'S') {
    for (int i = 0; i < VectorCount; ++i) saved[i] = vector(i);
    exitWith(saveFile(dataFile, saved, sizeof saved) ? 0 : 2);
  }
  if (!loadFile(dataFile, saved, sizeof saved)) exitWith(2);
  uint8_t status = 0;
  for (int i = 0; i < VectorCount; ++i) {
    FarAddress now = vector(i);
    if (now.offset != saved[i].offset || now.segment != saved[i].segment) {
      putText("changed: interrupt ");
      putHex(static_cast<uint16_t>(i));
      putText("\r\n");
      status = 1;
    }
  }
  exitWith(status);
}
