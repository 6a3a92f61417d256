// DOS interrupt vectors: reading and setting them through INT 21h.
#pragma once

#include <stdint.h>

// A handler's address: offset, then segment.
struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

// The interrupts whose handlers the process saves at its start and puts back
// at its end, in this order; 23h, the last, DOS puts back itself as the
// process ends, from the program segment prefix.
constexpr uint8_t InterruptCount = 19;
extern const uint8_t interruptList[InterruptCount];

// In a .COM program code and data share one segment: this one.
inline uint16_t programSegment() {
  uint16_t segment;
  asm("mov %%cs, %0" : "=r"(segment));
  return segment;
}

// The offset of an address in the program's segment.
inline uint16_t offsetOf(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// A handler of this program, as an interrupt vector holds it.
inline FarAddress handlerAt(void (*handler)()) {
  return FarAddress{offsetOf(reinterpret_cast<const void*>(handler)), programSegment()};
}

FarAddress getInterruptVector(uint8_t number);                // INT 21h 35h
void setInterruptVector(uint8_t number, FarAddress handler);  // INT 21h 25h
