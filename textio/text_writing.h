// Writing text: each operation pads to its width with leading spaces, then
// places its bytes; every line end written is CR LF.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"
#include "textio/text_file.h"

namespace roundrobin {

void writeString(TextFile& file, ByteText text, int16_t width);
void writeString(TextFile& file, const Str255& text, int16_t width);
void writeChar(TextFile& file, uint8_t c, int16_t width);
void writeInteger(TextFile& file, int32_t value, int16_t width);
void writeLineEnd(TextFile& file);

}  // namespace roundrobin
