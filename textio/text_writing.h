// Writing text: each operation pads to its width with leading spaces, then
// places its bytes; every line end written is CR LF.
//
// Lines may also come composed by their writer: each the texts of its write
// steps, every one of width 0, the last one the line end. Written so, they
// have the effects of those write operations made one by one.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"
#include "textio/text_file.h"

void writeString(TextFile& file, ByteText text, int16_t width);
void writeChar(TextFile& file, uint8_t c, int16_t width);
void writeInteger(TextFile& file, int32_t value, int16_t width);
void writeLineEnd(TextFile& file);

// Where the lines of a composed text, and the write steps in them, end: an
// index past the byte at index, counted from the text's start. Asked only
// when a transfer fails, or for a file that passes every line on.
class LineSteps {
 public:
  virtual uint32_t endOfLineHolding(uint32_t index) const = 0;
  virtual uint32_t endOfStepHolding(uint32_t index) const = 0;

 protected:
  ~LineSteps() = default;
};

// Writes length bytes of lines composed one after another.
void writeComposedLines(TextFile& file, const uint8_t* bytes, uint32_t length,
                        const LineSteps& steps);
