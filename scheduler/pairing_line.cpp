#include "scheduler/pairing_line.h"

#include "scheduler/scheduler_state.h"
#include "textio/decimal.h"
#include "textio/text_reading.h"
#include "textio/text_writing.h"

namespace {

// A space, the tag, the underscore, the round number and the line end: the
// last five write steps of every line of a round.
constexpr uint32_t MaxTailLength = 1 + MaxStringLength + 1 + MaxDecimalLength + 2;
constexpr uint32_t MaxLineLength = MaxStringLength + 1 + MaxStringLength + MaxTailLength;
constexpr int16_t MaxLines = MaxSlots / 2;
// A text is composed by copying its first FirstRun bytes whatever its length,
// one move for most names and tails, and then the rest of a longer one. Every
// Str255 and the tail hold that many bytes.
constexpr uint32_t FirstRun = 16;

struct LineTail {
  uint8_t bytes[MaxTailLength];
  uint16_t length;
  uint16_t stepEnds[5];  // counted from the tail's start
};

uint8_t lineBytes[MaxLines * MaxLineLength + FirstRun];  // a first run may pass the last line

LineTail tail;  // its round number and line end made again at the start of every round

// The ends of a line's eight steps, the last one the line's own, counted from
// the round's first byte.
struct LineStepEnds {
  uint32_t ends[8];
};

// The line that holds the byte at index, and the ends of its steps. Nothing
// is noted of a line while it is composed: the round's lines are found again
// by making its picks once more, in the scheduler's order, leaving out the
// same pairings. Only a failed transfer or a file that passes every line on
// asks for them.
LineStepEnds stepsOfLineHolding(uint32_t index) {
  const SchedulerState& s = Scheduler;
  TakenFlags taken = {};
  LineStepEnds steps;
  uint32_t start = 0;
  for (int16_t pairingIndex = 1;; ++pairingIndex) {
    const SlotPair pair = pickPair(taken, s.slotCount, s.roundNumber, pairingIndex);
    const uint8_t secondLength = s.Roster[pair.secondSlot].length;
    if (secondLength == 0) continue;
    steps.ends[0] = start + s.Roster[pair.firstSlot].length;
    steps.ends[1] = steps.ends[0] + 1;
    steps.ends[2] = steps.ends[1] + secondLength;
    for (int step = 0; step < 5; ++step) steps.ends[3 + step] = steps.ends[2] + tail.stepEnds[step];
    if (index < steps.ends[7]) return steps;
    start = steps.ends[7];
  }
}

// The steps of a line: first name, space, second name, then the tail's five.
struct RoundLineSteps final : LineSteps {
  uint32_t endOfLineHolding(uint32_t index) const override {
    return stepsOfLineHolding(index).ends[7];
  }
  uint32_t endOfStepHolding(uint32_t index) const override {
    const LineStepEnds steps = stepsOfLineHolding(index);
    const uint32_t* end = steps.ends;
    while (*end <= index) ++end;
    return *end;
  }
};

uint8_t* put(uint8_t* at, const uint8_t* bytes, uint32_t count) {
  copyBytes(at, bytes, count);
  return at + count;
}

uint8_t* putText(uint8_t* at, const uint8_t* bytes, uint32_t count) {
  __builtin_memcpy(at, bytes, FirstRun);
  if (count > FirstRun) copyBytes(at + FirstRun, bytes + FirstRun, count - FirstRun);
  return at + count;
}

// One digit or two, as no round number reaches 100.
static_assert(MaxSlots <= 100);
uint8_t* putRoundNumber(uint8_t* at, int16_t roundNumber) {
  if (roundNumber >= 10) *at++ = static_cast<uint8_t>('0' + roundNumber / 10);
  *at++ = static_cast<uint8_t>('0' + roundNumber % 10);
  return at;
}

}  // namespace

void preparePairingLines() {
  const SchedulerState& s = Scheduler;
  uint8_t* at = tail.bytes;
  *at++ = ' ';
  tail.stepEnds[0] = 1;
  at = put(at, s.tag.chars, s.tag.length);
  tail.stepEnds[1] = static_cast<uint16_t>(at - tail.bytes);
  *at++ = '_';
  tail.stepEnds[2] = static_cast<uint16_t>(at - tail.bytes);
}

LineCursor startPairingLines() {
  uint8_t* at = putRoundNumber(tail.bytes + tail.stepEnds[2], Scheduler.roundNumber);
  tail.stepEnds[3] = static_cast<uint16_t>(at - tail.bytes);
  *at++ = CarriageReturn;
  *at++ = LineFeed;
  tail.length = static_cast<uint16_t>(at - tail.bytes);
  tail.stepEnds[4] = tail.length;
  return LineCursor{lineBytes};
}

LineCursor composePairingLine(LineCursor next, const Str255& first, const Str255& second) {
  const uint8_t firstLength = first.length;
  const uint8_t secondLength = second.length;
  const uint16_t tailLength = tail.length;  // read before any byte is placed
  uint8_t* at = putText(next.at, first.chars, firstLength);
  *at++ = ' ';
  at = putText(at, second.chars, secondLength);
  at = putText(at, tail.bytes, tailLength);
  return LineCursor{at};
}

void writePairingLines(LineCursor next) {
  const uint32_t length = static_cast<uint32_t>(next.at - lineBytes);
  const RoundLineSteps steps;
  writeComposedLines(Scheduler.PairingFile, lineBytes, length, steps);
}
