#include "textio/byte_text.h"

namespace {

// Two copies of Word's size that overlap in the middle: any run from one to
// two words long, without a loop.
template <typename Word>
inline void copyTwoWords(uint8_t* to, const uint8_t* from, uint32_t count) {
  Word head;
  Word tail;
  __builtin_memcpy(&head, from, sizeof head);
  __builtin_memcpy(&tail, from + count - sizeof tail, sizeof tail);
  __builtin_memcpy(to, &head, sizeof head);
  __builtin_memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

}  // namespace

// Out of line here, so that a build for size calls it; one optimised across
// its files still places it inline.
void copyBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
  if (count >= 8 && count <= 16) {
    copyTwoWords<uint64_t>(to, from, count);
  } else if (count >= 4 && count <= 7) {
    copyTwoWords<uint32_t>(to, from, count);
  } else if (count != 0) {
    __builtin_memcpy(to, from, count);
  }
}
