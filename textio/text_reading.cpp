#include "textio/text_reading.h"

#include "textio/io_result.h"

namespace roundrobin {

namespace {

// The checks every read operation begins with.
bool mayRead(TextFile& file, FailedStep step) {
  if (IoResult != 0) return false;
  if (file.mode != Input) {
    storeFailure(textLayerFailure(IoNotOpenForInput), step, file);
    return false;
  }
  return true;
}

// True when a next byte is buffered, filling the buffer when it is used up.
bool hasNextByte(TextFile& file) {
  if (file.bufferPos < file.bufferEnd) return true;
  fillBuffer(file);
  return file.bufferPos < file.bufferEnd;
}

uint8_t nextByte(const TextFile& file) {
  return file.buffer[file.bufferPos];
}

// How many of the run's bytes come before its first CR or ^Z.
uint32_t textLength(const uint8_t* run, uint32_t limit) {
  const void* lineEnd = __builtin_memchr(run, CarriageReturn, limit);
  if (lineEnd != nullptr) limit = static_cast<uint32_t>(static_cast<const uint8_t*>(lineEnd) - run);
  const void* dataEnd = __builtin_memchr(run, EndOfFileMark, limit);
  if (dataEnd != nullptr) limit = static_cast<uint32_t>(static_cast<const uint8_t*>(dataEnd) - run);
  return limit;
}

}  // namespace

bool atEnd(TextFile& file) {
  if (!mayRead(file, FailedStep::Read)) return true;
  return !hasNextByte(file) || nextByte(file) == EndOfFileMark;
}

void readString(TextFile& file, Str255& destination, uint8_t maximum) {
  destination.length = 0;
  if (!mayRead(file, FailedStep::Read)) return;
  // Takes the buffered bytes in runs; no fill once the maximum is reached.
  while (destination.length < maximum && hasNextByte(file)) {
    uint32_t limit = file.bufferEnd - file.bufferPos;
    uint32_t room = maximum - destination.length;
    if (room < limit) limit = room;
    const uint8_t* run = file.buffer + file.bufferPos;
    uint32_t taken = textLength(run, limit);
    copyBytes(destination.chars + destination.length, run, taken);
    destination.length = static_cast<uint8_t>(destination.length + taken);
    file.bufferPos = static_cast<uint16_t>(file.bufferPos + taken);
    if (taken < limit) return;  // stopped at CR or ^Z
  }
}

void skipLine(TextFile& file) {
  if (!mayRead(file, FailedStep::Read)) return;
  while (hasNextByte(file)) {
    uint8_t byte = nextByte(file);
    if (byte == EndOfFileMark) return;
    ++file.bufferPos;
    if (byte == LineFeed) file.lineFeedSkipped = true;
    if (byte == CarriageReturn) {
      if (hasNextByte(file) && nextByte(file) == LineFeed) ++file.bufferPos;
      return;
    }
  }
}

}  // namespace roundrobin
