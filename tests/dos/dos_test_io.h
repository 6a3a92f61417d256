// The little the DOS test programs need: a line on standard output, the end.
#pragma once

#include <stdint.h>

inline void putText(const char* text) {
  uint16_t length = 0;
  while (text[length] != 0) ++length;
  uint16_t ax = 0x4000;
  asm volatile("int $0x21"
               : "+a"(ax)
               : "b"(uint16_t{1}), "c"(length),
                 "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text)))
               : "memory", "cc");
}

inline void putHex(uint16_t value) {
  char digits[5];
  for (int i = 3; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
  digits[4] = 0;
  putText(digits);
}

// A byte of the program segment prefix, at offset 0 of the segment.
inline uint8_t pspByte(uint16_t offset) {
  const uint8_t* psp;
  asm("xor %0, %0" : "=r"(psp));  // out of the compiler's sight: offset 0 is no null pointer here
  return psp[offset];
}

[[noreturn]] inline void exitWith(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)) : "memory");
  __builtin_unreachable();
}
