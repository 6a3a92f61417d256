// VECTORS S saves the handlers of the interrupts that roundrobin puts back;
// VECTORS C compares them with the saved ones: exit status 0 when all are
// the same, 1 when one differs (it is named), 2 when nothing was saved.
#include "dos/dos_vectors.h"
#include "tests/dos/dos_test_io.h"

namespace {

FarAddress saved[InterruptCount];
const char* const dataFile = "VECTORS.DAT";

// One whole-file transfer: AH 3Ch (create) or 3Dh (open), then 40h or 3Fh, then 3Eh.
bool transfer(uint16_t openFunction, uint16_t moveFunction) {
  uint16_t handle = openFunction;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(handle), "=@ccc"(failed)
               : "c"(uint16_t{0}), "d"(offsetOf(dataFile))
               : "memory");
  if (failed) return false;
  uint16_t ax = moveFunction;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed)
               : "b"(handle), "c"(uint16_t{sizeof saved}), "d"(offsetOf(saved))
               : "memory");
  uint16_t closed = 0x3E00;
  asm volatile("int $0x21" : "+a"(closed) : "b"(handle) : "memory", "cc");
  return !failed && ax == sizeof saved;
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  char mode = static_cast<char>(pspByte(0x82));  // the first letter of the tail
  if (mode == 'S') {
    for (uint8_t i = 0; i < InterruptCount; ++i) saved[i] = getInterruptVector(interruptList[i]);
    exitWith(transfer(0x3C00, 0x4000) ? 0 : 2);
  }
  if (!transfer(0x3D00, 0x3F00)) exitWith(2);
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
