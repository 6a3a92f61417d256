// Reading lines: a line ends at CR, with one LF right after it; ^Z ends the data.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"
#include "textio/text_file.h"

namespace roundrobin {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t EndOfFileMark = 0x1A;  // ^Z

bool atEnd(TextFile& file);
// Takes up to maximum bytes of the line into destination; CR and ^Z stay unread.
void readString(TextFile& file, Str255& destination, uint8_t maximum);
void skipLine(TextFile& file);

}  // namespace roundrobin
