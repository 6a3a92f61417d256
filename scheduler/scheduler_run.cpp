#include "scheduler/scheduler_run.h"

#include "scheduler/pairing_line.h"
#include "scheduler/roster.h"
#include "scheduler/scheduler_state.h"
#include "textio/message_line.h"
#include "textio/process_frame.h"
#include "textio/standard_files.h"
#include "textio/text_writing.h"

namespace {

void openFiles(const CommandTail& tail) {
  SchedulerState& s = Scheduler;
  bind(s.RosterFile, argumentWord(tail, 1));
  openForReading(s.RosterFile);
  bind(s.PairingFile, argumentWord(tail, 2));
  openForWriting(s.PairingFile);
  storeString(s.tag, argumentCount(tail) > 2 ? argumentWord(tail, 3) : literalText("xxxx"));
}

void writeProgressLine() {
  writeString(StdOutput, literalText("Round "), 0);
  writeInteger(StdOutput, Scheduler.roundNumber, 0);
  writeLineEnd(StdOutput);
}

// Out of line: the loop over the pairings then has the registers to itself.
[[gnu::noinline]] void playRound() {
  SchedulerState& s = Scheduler;
  writeProgressLine();
  LineCursor next = startPairingLines();
  for (bool& flag : s.taken) flag = false;
  // Counted in locals: each byte a line is composed of could otherwise have
  // changed the state, as far as the compiler knows, and would be read again.
  const int16_t slotCount = s.slotCount;
  const int16_t roundNumber = s.roundNumber;
  const int16_t pairings = static_cast<int16_t>(slotCount / 2);
  for (int16_t pairingIndex = 1; pairingIndex <= pairings; ++pairingIndex) {
    SlotPair pair = pickPair(s.taken, slotCount, roundNumber, pairingIndex);
    s.pairingIndex = pairingIndex;
    s.firstSlot = pair.firstSlot;
    s.secondSlot = pair.secondSlot;
    // An empty second name is the bye, or a blank line standing in its place.
    const Str255& second = s.Roster[pair.secondSlot];
    if (second.length != 0) next = composePairingLine(next, s.Roster[pair.firstSlot], second);
  }
  writePairingLines(next);
}

void playRounds() {
  SchedulerState& s = Scheduler;
  const int16_t lastRound = static_cast<int16_t>(s.slotCount - 1);
  preparePairingLines();
  for (s.roundNumber = 1; s.roundNumber <= lastRound; ++s.roundNumber) playRound();
}

void reportTooManyNames() {
  MessageLine line;
  startMessage(line);
  appendText(line, "roster ");
  appendFileName(line, Scheduler.RosterFile);
  appendText(line, " has more than ");
  appendNumber(line, MaxSlots);
  appendText(line, " names; a schedule takes at most ");
  appendNumber(line, MaxSlots);
  sendMessage(line);
}

void warnLineFeeds() {
  MessageLine line;
  startMessage(line);
  appendText(line, "warning: a line in roster ");
  appendFileName(line, Scheduler.RosterFile);
  appendText(line, " holds an LF byte; roster lines end with CR LF");
  sendMessage(line);
}

}  // namespace

int16_t runScheduler(const CommandTail& tail) {
  SchedulerState& s = Scheduler;
  openFiles(tail);
  if (readRoster() == RosterOutcome::TooManyNames) {
    close(s.PairingFile);
    reportTooManyNames();
    return ExitFailed;
  }
  if (rosterHoldsLineFeed()) warnLineFeeds();
  addByeSlot();
  playRounds();
  close(s.PairingFile);
  return 0;
}
