/*
 * Fills the roster slots from RosterFile, evens their count and looks for signs of a wrongly saved
 * file. readRoster comes first, as the others go by the slotCount it leaves.
 */
#include "scheduler/roster.h"

#include "scheduler/scheduler_state.h"
#include "textio/io_result.h"
#include "textio/text_reading.h"

namespace roundrobin {

RosterOutcome readRoster() {
  SchedulerState& s = Scheduler;
  s.slotCount = 0;
  while (!atEnd(s.RosterFile)) {
    // Tested before a slot is taken: a 33rd line, even a blank one, is refused and nothing is
    // stored past slot 32.
    if (s.slotCount == MaxSlots) return RosterOutcome::TooManyNames;
    ++s.slotCount;
    readString(s.RosterFile, s.Roster[s.slotCount], MaxNameLength);
    skipLine(s.RosterFile);
  }
  // A read that failed ended the roster early: it is not the roster whole.
  return IoResult == 0 ? RosterOutcome::Read : RosterOutcome::Failed;
}

void addByeSlot() {
  SchedulerState& s = Scheduler;
  if (s.slotCount % 2 == 0) return;
  // Stays within MaxSlots, since an odd count is at most 31.
  ++s.slotCount;
  s.Roster[s.slotCount].length = 0;
}

bool rosterHoldsLineFeed() {
  if (Scheduler.RosterFile.lineFeedSkipped) return true;  // past a name's 255th byte
  for (int16_t slot = 1; slot <= Scheduler.slotCount; ++slot) {
    if (holdsByte(Scheduler.Roster[slot], LineFeed)) return true;
  }
  return false;
}

bool rosterBeginsWithByteOrderMark() {
  const Str255& first = Scheduler.Roster[1];
  if (Scheduler.slotCount == 0 || first.length < 2) return false;
  // First byte high: FF FE gives 0xFFFE on any machine.
  const uint16_t pair = static_cast<uint16_t>(first.chars[0] << 8 | first.chars[1]);
  if (pair == 0xFFFE || pair == 0xFEFF) return true;
  return pair == 0xEFBB && first.length > 2 && first.chars[2] == 0xBF;
}

}  // namespace roundrobin
