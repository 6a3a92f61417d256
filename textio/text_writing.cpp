#include "textio/text_writing.h"

#include "textio/decimal.h"
#include "textio/io_result.h"

namespace roundrobin {

namespace {

// The fixed moves. Between operations bufferPos is below TextBufferSize
// (checkBetweenOperations), so a move of FixedMoveLength bytes at bufferPos
// stays inside the buffer and its slack, and what lies past the buffer's end
// once it is full is shorter than a move. A move reads FixedMoveLength bytes
// from where that many are: a Str255 holds 255 whatever its length, and the
// line end is padded to a move.
constexpr uint16_t FixedMoveLength = 16;
const uint8_t LineEnd[FixedMoveLength] = {0x0D, 0x0A};
static_assert(sizeof TextFile::buffer >= TextBufferSize - 1 + FixedMoveLength);
static_assert(sizeof Str255::chars >= FixedMoveLength);
static_assert(sizeof LineEnd == FixedMoveLength);

// What the fixed moves stand on, checked by the test builds at every write
// operation; a build for use has no check to make.
inline void checkBetweenOperations(const TextFile& file) {
#ifdef ROUNDROBIN_CHECKED
  if (file.bufferPos >= TextBufferSize) __builtin_trap();
#else
  (void)file;
#endif
}

// The checks every write step begins with.
bool mayWrite(TextFile& file) {
  if (IoResult != 0) return false;
  if (file.mode != Output) {
    storeFailure(textLayerFailure(IoNotOpenForOutput), FailedStep::Write, file);
    return false;
  }
  return true;
}

// Places bytes across the buffer's end, flushing the buffer whenever it is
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

// Bytes copied into the room past the buffer's end have filled it: the full
// buffer is flushed, and what lies past its end moves to the front, as if
// the bytes had been placed up to the end and the rest after the transfer.
[[gnu::noinline]] void flushAndMoveRest(TextFile& file) {
  const uint16_t rest = static_cast<uint16_t>(file.bufferPos - TextBufferSize);
  file.bufferPos = TextBufferSize;
  flushBuffer(file);
  copyBytes(file.buffer, file.buffer + TextBufferSize, rest);
  file.bufferPos = rest;
}

// A short text, up to FixedMoveLength bytes, from where that many can be
// read: one fixed move into the buffer, whose slack takes what the text
// does not fill.
inline void placeShortText(TextFile& file, const uint8_t* bytes, uint16_t length) {
  const uint16_t end = static_cast<uint16_t>(file.bufferPos + length);
  __builtin_memcpy(file.buffer + file.bufferPos, bytes, FixedMoveLength);
  file.bufferPos = end;
  if (end >= TextBufferSize) flushAndMoveRest(file);
}

// One byte at bufferPos, flushed at once when it fills the buffer.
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
  checkBetweenOperations(file);
  padTo(file, width, text.length);
  if (text.length > 0 && mayWrite(file)) placeBytes(file, text.bytes, text.length);
}

void writeString(TextFile& file, const Str255& text, int16_t width) {
  checkBetweenOperations(file);
  const uint8_t length = text.length;
  padTo(file, width, length);
  if (length == 0 || !mayWrite(file)) return;
  // A Str255 holds 255 bytes whatever its length.
  if (length <= FixedMoveLength) {
    placeShortText(file, text.chars, length);
  } else {
    placeBytes(file, text.chars, length);
  }
}

void writeChar(TextFile& file, uint8_t c, int16_t width) {
  checkBetweenOperations(file);
  padTo(file, width, 1);
  if (mayWrite(file)) placeByte(file, c);
}

void writeInteger(TextFile& file, int32_t value, int16_t width) {
  checkBetweenOperations(file);
  // The round numbers, one digit or two with no padding, go straight into
  // the buffer, whose room past its end takes the second digit.
  if (width > 0 || value < 0 || value >= 100) {
    writeIntegerInFull(file, value, width);
    return;
  }
  if (!mayWrite(file)) return;
  const uint16_t at = file.bufferPos;
  if (value < 10) {
    file.buffer[at] = static_cast<uint8_t>('0' + value);
    file.bufferPos = static_cast<uint16_t>(at + 1);
  } else {
    file.buffer[at] = static_cast<uint8_t>('0' + value / 10);
    file.buffer[at + 1] = static_cast<uint8_t>('0' + value % 10);
    file.bufferPos = static_cast<uint16_t>(at + 2);
  }
  if (file.bufferPos >= TextBufferSize) flushAndMoveRest(file);
}

void writeLineEnd(TextFile& file) {
  checkBetweenOperations(file);
  if (!mayWrite(file)) return;
  placeShortText(file, LineEnd, 2);
  if (file.isDevice || file.sharesHandle) flushBuffer(file);
}

}  // namespace roundrobin
