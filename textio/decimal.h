// The decimal form of a signed 32-bit value: a minus sign when negative, then
// the digits, with no leading zeros and no plus sign.
#pragma once

#include <stdint.h>

constexpr uint16_t MaxDecimalLength = 11;  // "-2147483648"

struct DecimalForm {
  uint8_t chars[MaxDecimalLength];
  uint8_t start;  // the form is chars[start] up to the end
};

DecimalForm decimalForm(int32_t value);
