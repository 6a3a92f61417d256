/*
 * Reads and sets interrupt vectors through INT 21h, each function putting back the segment
 * register it borrows, and fixes the order in which handlers are saved and restored.
 */
#include "dos/dos_vectors.h"

// 23h has to stay last: restoreHooks passes InterruptCount - 1 to leave it out.
const uint8_t interruptList[InterruptCount] = {0x00, 0x02, 0x1B, 0x21, 0x24, 0x34, 0x35,
                                               0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
                                               0x3D, 0x3E, 0x3F, 0x75, 0x23};

FarAddress getInterruptVector(uint8_t number) {
  uint16_t offset;
  uint16_t segment;
  // The handler comes back in ES:BX, so ES is copied out before the pop.
  asm volatile("pushw %%es\n\tint $0x21\n\tmov %%es, %1\n\tpopw %%es"
               : "=b"(offset), "=r"(segment)
               : "a"(static_cast<uint16_t>(0x3500 | number))
               : "memory");
  return FarAddress{offset, segment};
}

void setInterruptVector(uint8_t number, FarAddress handler) {
  asm volatile("pushw %%ds\n\tmov %2, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(static_cast<uint16_t>(0x2500 | number)), "d"(handler.offset),
                 "b"(handler.segment)
               : "memory");
}
