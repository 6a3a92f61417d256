// The decimal form of a signed 32-bit value: a minus sign when negative, then
// the digits, with no leading zeros and no plus sign.
#pragma once

#include <stdint.h>

namespace roundrobin {

constexpr uint16_t MaxDecimalLength = 11;  // "-2147483648"

// The number of characters in the decimal form of value, 1 to 11.
uint16_t decimalLength(int32_t value);
// Writes the decimal form of value, decimalLength(value) characters, from to.
void putDecimal(int32_t value, uint8_t* to, uint16_t length);

}  // namespace roundrobin
