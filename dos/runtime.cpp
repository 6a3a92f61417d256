// What the compiler may call for copies and fills, with no library to give it.
#include <stddef.h>
#include <stdint.h>

extern "C" {

// One string move: ES is DS, as the compiler's own string instructions take
// it, and a count fits CX.
void* memcpy(void* to, const void* from, size_t count) {
  void* at = to;
  asm volatile("rep movsb" : "+D"(at), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  uint8_t* t = static_cast<uint8_t*>(to);
  const uint8_t* f = static_cast<const uint8_t*>(from);
  if (t < f) return memcpy(to, from, count);
  while (count-- != 0) t[count] = f[count];
  return to;
}

void* memset(void* to, int byte, size_t count) {
  uint8_t* t = static_cast<uint8_t*>(to);
  while (count-- != 0) *t++ = static_cast<uint8_t>(byte);
  return to;
}

void* memchr(const void* in, int byte, size_t count) {
  const uint8_t* at = static_cast<const uint8_t*>(in);
  for (; count != 0; --count, ++at) {
    if (*at == static_cast<uint8_t>(byte)) return const_cast<uint8_t*>(at);
  }
  return nullptr;
}

}  // extern "C"
