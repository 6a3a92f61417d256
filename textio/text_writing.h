// Writing text: each operation pads to its width with leading spaces, then
// places its bytes; every line end written is CR LF.
//
// A line may also come composed by its writer: the texts of its write steps,
// each of width 0, the last one the line end. Written so, it has the effects
// of those write operations made one by one.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"
#include "textio/text_file.h"

void writeString(TextFile& file, ByteText text, int16_t width);
void writeChar(TextFile& file, uint8_t c, int16_t width);
void writeInteger(TextFile& file, int32_t value, int16_t width);
void writeLineEnd(TextFile& file);

// The buffer's free room, when a line of length bytes fits there whole and its
// steps would run; nullptr otherwise. The caller composes the line there and
// then calls endWholeLine.
uint8_t* roomForWholeLine(TextFile& file, uint32_t length);
void endWholeLine(TextFile& file, uint32_t length);

// A line composed aside, and the length of each of its write steps in turn.
struct ComposedLine {
  const uint8_t* bytes;
  uint32_t length;
  const uint16_t* stepLengths;  // the last step is the line end
};

void writeComposedLine(TextFile& file, const ComposedLine& line);
