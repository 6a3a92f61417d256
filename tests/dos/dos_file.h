// Whole-file saves and loads, for test programs that keep what they saw from
// one run to the next.
#pragma once

#include <stdint.h>

namespace dosFile {

inline uint16_t offsetOf(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// AH 3Ch (create) or 3Dh (open), then 40h or 3Fh of all the bytes, then 3Eh.
inline bool transfer(const char* name, uint16_t openFunction, uint16_t moveFunction, void* data,
                     uint16_t size) {
  uint16_t handle = openFunction;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(handle), "=@ccc"(failed)
               : "c"(uint16_t{0}), "d"(offsetOf(name))
               : "memory");
  if (failed) return false;
  uint16_t ax = moveFunction;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed)
               : "b"(handle), "c"(size), "d"(offsetOf(data))
               : "memory");
  uint16_t closed = 0x3E00;
  asm volatile("int $0x21" : "+a"(closed) : "b"(handle) : "memory", "cc");
  return !failed && ax == size;
}

}  // namespace dosFile

inline bool saveFile(const char* name, void* data, uint16_t size) {
  return dosFile::transfer(name, 0x3C00, 0x4000, data, size);
}

inline bool loadFile(const char* name, void* data, uint16_t size) {
  return dosFile::transfer(name, 0x3D00, 0x3F00, data, size);
}
