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

struct LineTail {
  uint8_t bytes[MaxTailLength];
  uint16_t length;
  uint16_t stepEnds[5];  // counted from the tail's start
};

// The round's lines, and where each line and its first name end.
struct RoundLines {
  uint8_t bytes[MaxLines * MaxLineLength];
  uint16_t lineEnds[MaxLines];
  uint16_t firstNameEnds[MaxLines];
  int16_t count;
  uint8_t* end;  // where the next line goes
};

LineTail tail;     // made again at the start of every round
RoundLines lines;  // likewise

int16_t lineHolding(uint32_t index) {
  int16_t line = 0;
  while (lines.lineEnds[line] <= index) ++line;
  return line;
}

// The steps of a line: first name, space, second name, then the tail's five.
struct RoundLineSteps final : LineSteps {
  uint32_t endOfLineHolding(uint32_t index) const override {
    return lines.lineEnds[lineHolding(index)];
  }
  uint32_t endOfStepHolding(uint32_t index) const override {
    const int16_t line = lineHolding(index);
    const uint32_t secondNameEnd = lines.lineEnds[line] - tail.length;
    const uint32_t stepEnds[3] = {lines.firstNameEnds[line], lines.firstNameEnds[line] + 1u,
                                  secondNameEnd};
    for (uint32_t end : stepEnds) {
      if (index < end) return end;
    }
    const uint16_t* tailEnd = tail.stepEnds;
    while (secondNameEnd + *tailEnd <= index) ++tailEnd;
    return secondNameEnd + *tailEnd;
  }
};

uint8_t* put(uint8_t* at, const uint8_t* bytes, uint32_t count) {
  copyBytes(at, bytes, count);
  return at + count;
}

}  // namespace

void startPairingLines() {
  const SchedulerState& s = Scheduler;
  uint8_t* at = tail.bytes;
  *at++ = ' ';
  tail.stepEnds[0] = 1;
  at = put(at, s.tag.chars, s.tag.length);
  tail.stepEnds[1] = static_cast<uint16_t>(at - tail.bytes);
  *at++ = '_';
  tail.stepEnds[2] = static_cast<uint16_t>(at - tail.bytes);
  const uint16_t roundLength = decimalLength(s.roundNumber);
  putDecimal(s.roundNumber, at, roundLength);
  at += roundLength;
  tail.stepEnds[3] = static_cast<uint16_t>(at - tail.bytes);
  *at++ = CarriageReturn;
  *at++ = LineFeed;
  tail.length = static_cast<uint16_t>(at - tail.bytes);
  tail.stepEnds[4] = tail.length;
  lines.count = 0;
  lines.end = lines.bytes;
}

void composePairingLine(const Str255& first, const Str255& second) {
  // Read before any byte is placed, which could otherwise have changed them.
  const int16_t line = lines.count;
  const uint16_t tailLength = tail.length;
  uint8_t* at = put(lines.end, first.chars, first.length);
  const uint16_t firstNameEnd = static_cast<uint16_t>(at - lines.bytes);
  *at++ = ' ';
  at = put(at, second.chars, second.length);
  at = put(at, tail.bytes, tailLength);
  lines.firstNameEnds[line] = firstNameEnd;
  lines.lineEnds[line] = static_cast<uint16_t>(at - lines.bytes);
  lines.count = static_cast<int16_t>(line + 1);
  lines.end = at;
}

void writePairingLines() {
  const uint32_t length = static_cast<uint32_t>(lines.end - lines.bytes);
  const RoundLineSteps steps;
  writeComposedLines(Scheduler.PairingFile, lines.bytes, length, steps);
}
