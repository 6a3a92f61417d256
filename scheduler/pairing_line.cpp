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
  uint16_t tagLength;
  uint16_t roundLength;
};

LineTail tail;  // made again at the start of every round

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

}  // namespace

void startPairingLines() {
  const SchedulerState& s = Scheduler;
  uint8_t* at = tail.bytes;
  *at++ = ' ';
  at = put(at, s.tag.chars, s.tag.length);
  *at++ = '_';
  tail.tagLength = s.tag.length;
  tail.roundLength = decimalLength(s.roundNumber);
  putDecimal(s.roundNumber, at, tail.roundLength);
  at += tail.roundLength;
  *at++ = CarriageReturn;
  *at++ = LineFeed;
  tail.length = static_cast<uint16_t>(at - tail.bytes);
}

void writePairingLine() {
  SchedulerState& s = Scheduler;
  TextFile& out = s.PairingFile;
  const ByteText first = textOf(s.Roster[s.firstSlot]);
  const ByteText second = textOf(s.Roster[s.secondSlot]);
  const uint32_t length = first.length + 1 + second.length + tail.length;
  // Most lines fit the buffer's free room and are composed there; the others
  // are composed aside.
  static uint8_t aside[MaxLineLength];
  uint8_t* room = roomForWholeLine(out, length);
  compose(room != nullptr ? room : aside, first, second);
  if (room != nullptr) {
    endWholeLine(out, length);
    return;
  }
  // Where the eight write steps end: first name, space, second name, space,
  // tag, underscore, round number, line end.
  const uint16_t firstEnd = static_cast<uint16_t>(first.length);
  const uint16_t secondEnd = static_cast<uint16_t>(firstEnd + 1 + second.length);
  const uint16_t tagEnd = static_cast<uint16_t>(secondEnd + 1 + tail.tagLength);
  const uint16_t stepEnds[8] = {firstEnd,
                                static_cast<uint16_t>(firstEnd + 1),
                                secondEnd,
                                static_cast<uint16_t>(secondEnd + 1),
                                tagEnd,
                                static_cast<uint16_t>(tagEnd + 1),
                                static_cast<uint16_t>(tagEnd + 1 + tail.roundLength),
                                static_cast<uint16_t>(length)};
  writeComposedLine(out, ComposedLine{aside, stepEnds, 8});
}
