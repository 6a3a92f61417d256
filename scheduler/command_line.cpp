#include "scheduler/command_line.h"

namespace roundrobin {

namespace {

bool isSeparator(uint8_t byte) {
  return byte <= 0x20;
}

// Calls visit(word) for each word in order until it returns false.
template <typename Visit>
void forEachWord(const CommandTail& tail, Visit visit) {
  for (int part = 0; part < tail.partCount; ++part) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(tail.parts[part]);
    while (*at != 0) {
      if (isSeparator(*at)) {
        ++at;
        continue;
      }
      const uint8_t* start = at;
      while (*at != 0 && !isSeparator(*at)) ++at;
      if (!visit(ByteText{start, static_cast<uint32_t>(at - start)})) return;
    }
  }
}

}  // namespace

int16_t argumentCount(const CommandTail& tail) {
  int16_t count = 0;
  // Counting stops at the largest 16-bit count rather than wrapping round.
  forEachWord(tail, [&count](ByteText) { return ++count < INT16_MAX; });
  return count;
}

ByteText argumentWord(const CommandTail& tail, int16_t k) {
  ByteText found = {nullptr, 0};
  int16_t seen = 0;
  forEachWord(tail, [&](ByteText word) {
    if (++seen < k) return true;
    found = word;
    return false;
  });
  return found;
}

}  // namespace roundrobin
