#include "textio/decimal.h"

DecimalForm decimalForm(int32_t value) {
  DecimalForm form;
  // The magnitude in unsigned arithmetic, so that the lowest value has its digits.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  uint8_t at = MaxDecimalLength;
  do {
    form.chars[--at] = static_cast<uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) form.chars[--at] = '-';
  form.start = at;
  return form;
}
