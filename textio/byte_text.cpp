/*
 * Copies bytes, using neither pointer when count is zero.
 */
#include "textio/byte_text.h"

namespace roundrobin {

// The two ranges must not overlap, as memcpy requires.
void copyBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
  if (count != 0) __builtin_memcpy(to, from, count);
}

}  // namespace roundrobin
