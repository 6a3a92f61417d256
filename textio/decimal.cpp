#include "textio/decimal.h"

namespace roundrobin {

namespace {

// In unsigned arithmetic, so that the lowest value has its digits too.
uint32_t magnitudeOf(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

}  // namespace

uint16_t decimalLength(int32_t value) {
  uint16_t length = value < 0 ? 2 : 1;
  for (uint32_t rest = magnitudeOf(value); rest >= 10; rest /= 10) ++length;
  return length;
}

void putDecimal(int32_t value, uint8_t* to, uint16_t length) {
  uint32_t magnitude = magnitudeOf(value);
  uint8_t* at = to + length;
  do {
    *--at = static_cast<uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--at = '-';
}

}  // namespace roundrobin
