#include "scheduler/pairing_line.h"

#include "scheduler/scheduler_state.h"
#include "textio/decimal.h"
#include "textio/text_reading.h"
#include "textio/text_writing.h"

namespace {

// A space, the tag, the underscore, the round number and the line end: the
// last five parts of every line of a round.
constexpr uint32_t MaxTailLength = 1 + MaxStringLength + 1 + MaxDecimalLength + 2;
constexpr uint32_t MaxLineLength = MaxStringLength + 1 + MaxStringLength + MaxTailLength;

struct LineTail {
  uint8_t bytes[MaxTailLength];
  uint16_t length;
};

LineTail tail;  // made again at the start of every round

// The lengths of the eight write steps of a line: first name, space, second
// name, space, tag, underscore, round number, line end. Each round sets the
// tag's and the round number's, each line that is composed aside the names'.
uint16_t stepLengths[8] = {0, 1, 0, 1, 0, 1, 0, 2};

uint8_t* put(uint8_t* at, const uint8_t* bytes, uint32_t count) {
  copyBytes(at, bytes, count);
  return at + count;
}

void compose(uint8_t* at, ByteText first, ByteText second) {
  at = put(at, first.bytes, first.length);
  *at++ = ' ';
  at = put(at, second.bytes, second.length);
  put(at, tail.bytes, tail.length);
}

// A line that reaches the buffer's end, or finds a failure pending, is
// composed aside. Out of line, to leave the common case its registers.
[[gnu::noinline]] void writeLineAside(ByteText first, ByteText second) {
  static uint8_t aside[MaxLineLength];
  compose(aside, first, second);
  stepLengths[0] = static_cast<uint16_t>(first.length);
  stepLengths[2] = static_cast<uint16_t>(second.length);
  const uint32_t length = first.length + 1 + second.length + tail.length;
  writeComposedLine(Scheduler.PairingFile, ComposedLine{aside, length, stepLengths});
}

}  // namespace

void startPairingLines() {
  const SchedulerState& s = Scheduler;
  uint8_t* at = tail.bytes;
  *at++ = ' ';
  at = put(at, s.tag.chars, s.tag.length);
  *at++ = '_';
  const uint16_t roundLength = decimalLength(s.roundNumber);
  putDecimal(s.roundNumber, at, roundLength);
  at += roundLength;
  *at++ = CarriageReturn;
  *at++ = LineFeed;
  tail.length = static_cast<uint16_t>(at - tail.bytes);
  stepLengths[4] = s.tag.length;
  stepLengths[6] = roundLength;
}

void writePairingLine() {
  SchedulerState& s = Scheduler;
  TextFile& out = s.PairingFile;
  const ByteText first = textOf(s.Roster[s.firstSlot]);
  const ByteText second = textOf(s.Roster[s.secondSlot]);
  const uint32_t length = first.length + 1 + second.length + tail.length;
  // Most lines fit the buffer's free room, and are composed there.
  uint8_t* room = roomForWholeLine(out, length);
  if (room == nullptr) {
    writeLineAside(first, second);
    return;
  }
  compose(room, first, second);
  endWholeLine(out, length);
}
