// Byte strings: a view of bytes kept elsewhere, and the 255-character string.
#pragma once

#include <stdint.h>

namespace roundrobin {

// Bytes owned by someone else (a command-line word, a literal, a name).
struct ByteText {
  const uint8_t* bytes;
  uint32_t length;
};

constexpr uint16_t MaxStringLength = 255;

// A string of 0 to 255 bytes kept with its length; bytes pass through unchanged.
struct Str255 {
  uint8_t length;
  uint8_t chars[MaxStringLength];
};

// A view of a zero-terminated literal, for the few fixed texts the tool writes.
template <uint32_t N>
inline ByteText literalText(const char (&text)[N]) {
  return ByteText{reinterpret_cast<const uint8_t*>(text), N - 1};
}

// Copies count bytes. An empty text may have no bytes at all behind it.
void copyBytes(uint8_t* to, const uint8_t* from, uint32_t count);

// Stores source into s, keeping at most its first 255 bytes.
inline void storeString(Str255& s, ByteText source) {
  uint32_t kept = source.length < MaxStringLength ? source.length : MaxStringLength;
  copyBytes(s.chars, source.bytes, kept);
  s.length = static_cast<uint8_t>(kept);
}

inline bool holdsByte(const Str255& s, uint8_t byte) {
  return __builtin_memchr(s.chars, byte, s.length) != nullptr;
}

}  // namespace roundrobin
