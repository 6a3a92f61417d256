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

// Places bytes across the buffer's end, passing the buffer on whenever it is
// full, even after a failed transfer.
[[gnu::noinline]] void placeAcrossBufferEnd(TextFile& file, const uint8_t* bytes, uint32_t count) {
  uint32_t room = TextBufferSize - file.bufferPos;
  while (count >= room) {
    copyBytes(file.buffer + file.bufferPos, bytes, room);
    bytes += room;
    count -= room;
    file.bufferPos = TextBufferSize;
    flushBuffer(file);
    room = TextBufferSize;
  }
  copyBytes(file.buffer + file.bufferPos, bytes, count);
  file.bufferPos = static_cast<uint16_t>(file.bufferPos + count);
}

// The common case, bytes that fit, is one copy and nothing more.
inline void placeBytes(TextFile& file, const uint8_t* bytes, uint32_t count) {
  if (count >= static_cast<uint32_t>(TextBufferSize - file.bufferPos)) {
    placeAcrossBufferEnd(file, bytes, count);
    return;
  }
  copyBytes(file.buffer + file.bufferPos, bytes, count);
  file.bufferPos = static_cast<uint16_t>(file.bufferPos + count);
}

// One byte at bufferPos, passed on at once when it fills the buffer.
inline void placeByte(TextFile& file, uint8_t c) {
  file.buffer[file.bufferPos++] = c;  // below 128 between operations
  if (file.bufferPos == TextBufferSize) flushBuffer(file);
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
[[gnu::noinline]] void spaceStep(TextFile& file, int16_t width, uint32_t length) {
  int32_t padding = int32_t{width} - static_cast<int32_t>(length);
  if (padding > 0 && mayWrite(file)) placeSpaces(file, static_cast<uint32_t>(padding));
}

inline void padTo(TextFile& file, int16_t width, uint32_t length) {
  if (width > 0) spaceStep(file, width, length);  // the tool itself pads nothing
}

// Any value and width: the decimal form is built aside, then placed.
[[gnu::noinline]] void writeIntegerInFull(TextFile& file, int32_t value, int16_t width) {
  uint16_t length = decimalLength(value);
  padTo(file, width, length);
  if (!mayWrite(file)) return;
  uint8_t form[MaxDecimalLength];
  putDecimal(value, form, length);
  placeBytes(file, form, length);
}

}  // namespace

void writeString(TextFile& file, ByteText text, int16_t width) {
  padTo(file, width, text.length);
  if (text.length > 0 && mayWrite(file)) placeBytes(file, text.bytes, text.length);
}

void writeChar(TextFile& file, uint8_t c, int16_t width) {
  padTo(file, width, 1);
  if (mayWrite(file)) placeByte(file, c);
}

void writeInteger(TextFile& file, int32_t value, int16_t width) {
  // The round numbers, one digit or two with no padding, go byte by byte.
  if (width > 0 || value < 0 || value >= 100) {
    writeIntegerInFull(file, value, width);
    return;
  }
  if (!mayWrite(file)) return;
  if (value >= 10) placeByte(file, static_cast<uint8_t>('0' + value / 10));
  placeByte(file, static_cast<uint8_t>('0' + value % 10));
}

void writeLineEnd(TextFile& file) {
  static const uint8_t lineEnd[2] = {0x0D, 0x0A};
  if (!mayWrite(file)) return;
  placeBytes(file, lineEnd, sizeof lineEnd);
  if (file.isDevice || file.sharesHandle) flushBuffer(file);
}

// Between two transfers nothing can fail or be seen: every write step finds
// in its checks what the first one found, and a break comes only inside a
// system call. So composed lines are checked once and placed in whole runs
// of bytes. Only a failed transfer can stop them, and then they do what their
// steps would: the step under way still places the rest of its bytes, and
// the steps after it place nothing.

namespace {

// Places bytes from done up to end across the buffer's end; returns where
// the bytes placed end, before end when a transfer failed.
uint32_t placeUntilFailure(TextFile& file, const uint8_t* bytes, uint32_t done, uint32_t end,
                           const LineSteps& steps) {
  const uint32_t room = TextBufferSize - file.bufferPos;
  if (end - done >= room) {
    // What the buffer holds is made whole and passed on; the whole buffers'
    // worth after it go out from where they were composed.
    if (room < TextBufferSize) {
      copyBytes(file.buffer + file.bufferPos, bytes + done, room);
      file.bufferPos = TextBufferSize;
      flushBuffer(file);
      done += room;
      if (IoResult != 0) end = steps.endOfStepHolding(done - 1);
    }
    while (end - done >= TextBufferSize) {
      transferBytes(file, bytes + done, TextBufferSize);
      done += TextBufferSize;
      if (IoResult != 0) end = steps.endOfStepHolding(done - 1);
    }
  }
  copyBytes(file.buffer + file.bufferPos, bytes + done, end - done);
  file.bufferPos = static_cast<uint16_t>(file.bufferPos + (end - done));
  return end;
}

}  // namespace

void writeComposedLines(TextFile& file, const uint8_t* bytes, uint32_t length,
                        const LineSteps& steps) {
  if (length == 0 || !mayWrite(file)) return;
  if (!file.isDevice && !file.sharesHandle) {
    placeUntilFailure(file, bytes, 0, length, steps);
    return;
  }
  // Each line is passed on at its end, as writeLineEnd does, unless a failure
  // stopped it before its line end's step began.
  for (uint32_t done = 0; done < length && IoResult == 0;) {
    const uint32_t lineEnd = steps.endOfLineHolding(done);
    done = placeUntilFailure(file, bytes, done, lineEnd, steps);
    if (done == lineEnd) flushBuffer(file);
  }
}
