// DOS interrupt vectors: reading and setting them through INT 21h.
#pragma once

#include <stdint.h>

// A handler's address: offset, then segment.
struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

// The interrupts whose handlers the process saves at its start and puts back
// at its end, in this order.
constexpr uint8_t InterruptCount = 19;
extern const uint8_t interruptList[InterruptCount];

FarAddress getInterruptVector(uint8_t number);                // INT 21h 35h
void setInterruptVector(uint8_t number, FarAddress handler);  // INT 21h 25h
