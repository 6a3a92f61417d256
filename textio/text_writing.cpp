#include "textio/text_writing.h"

#include "textio/decimal.h"
#include "textio/io_result.h"

namespace {

// The checks every write step begins with.
bool mayWrite(TextFile& file) {
  if (IoResult != 0) return false;
  if (file.mode != Output) {
    storeFailure(IoNotOpenForOutput, FailedStep::Write, false, file);
    return false;
  }
  return true;
}

// Places bytes in the buffer, passing it on whenever it is full, even after a
// failed transfer.
void placeBytes(TextFile& file, const uint8_t* bytes, uint32_t count) {
  while (count > 0) {
    uint32_t run = TextBufferSize - file.bufferPos;
    if (count < run) run = count;
    copyBytes(file.buffer + file.bufferPos, bytes, run);
    file.bufferPos = static_cast<uint16_t>(file.bufferPos + run);
    bytes += run;
    count -= run;
    if (file.bufferPos == TextBufferSize) flushBuffer(file);
  }
}

void placeSpaces(TextFile& file, uint32_t count) {
  static const uint8_t spaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    uint32_t run = count < sizeof spaces ? count : sizeof spaces;
    placeBytes(file, spaces, run);
    count -= run;
  }
}

// The space step, when the width asks for more than the text's length.
void padTo(TextFile& file, int16_t width, uint32_t length) {
  int32_t padding = int32_t{width} - static_cast<int32_t>(length);
  if (padding > 0 && mayWrite(file)) placeSpaces(file, static_cast<uint32_t>(padding));
}

void writeText(TextFile& file, const uint8_t* bytes, uint32_t length) {
  if (mayWrite(file)) placeBytes(file, bytes, length);
}

}  // namespace

void writeString(TextFile& file, ByteText text, int16_t width) {
  padTo(file, width, text.length);
  if (text.length > 0) writeText(file, text.bytes, text.length);
}

void writeChar(TextFile& file, uint8_t c, int16_t width) {
  padTo(file, width, 1);
  writeText(file, &c, 1);
}

void writeInteger(TextFile& file, int32_t value, int16_t width) {
  DecimalForm form = decimalForm(value);
  uint32_t length = MaxDecimalLength - form.start;
  padTo(file, width, length);
  writeText(file, form.chars + form.start, length);
}

void writeLineEnd(TextFile& file) {
  static const uint8_t lineEnd[2] = {0x0D, 0x0A};
  if (!mayWrite(file)) return;
  placeBytes(file, lineEnd, sizeof lineEnd);
  if (file.isDevice || sharesOutputHandle(file)) flushBuffer(file);
}
