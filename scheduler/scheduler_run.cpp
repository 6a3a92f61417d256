#include "scheduler/scheduler_run.h"

#include "scheduler/roster.h"
#include "scheduler/scheduler_state.h"
#include "scheduler/usage.h"
#include "textio/message_line.h"
#include "textio/process_frame.h"
#include "textio/standard_files.h"
#include "textio/text_writing.h"

namespace roundrobin {

namespace {

// False when the roster cannot be opened: the run has failed already.
bool openRoster(const CommandTail& tail) {
  bind(Scheduler.RosterFile, argumentWord(tail, 1));
  openForReading(Scheduler.RosterFile);
  return Scheduler.RosterFile.mode == Input;
}

// Once the roster is read whole and accepted: a roster that is refused, or
// that fails part-way, leaves the pairing file as it was.
void openPairingFile(const CommandTail& tail) {
  SchedulerState& s = Scheduler;
  bind(s.PairingFile, argumentWord(tail, 2));
  openForWriting(s.PairingFile);
  const ByteText tag = argumentWord(tail, 3);  // no word is empty: none when there are two
  storeString(s.tag, tag.length != 0 ? tag : literalText("xxxx"));
}

void writeProgressLine() {
  writeString(StdOutput, literalText("Round "), 0);
  writeInteger(StdOutput, Scheduler.roundNumber, 0);
  writeLineEnd(StdOutput);
}

// The name in firstSlot, a space, the name in secondSlot, a space, the tag,
// an underscore, the round number and the line end.
void writePairingLine() {
  SchedulerState& s = Scheduler;
  TextFile& out = s.PairingFile;
  writeString(out, s.Roster[s.firstSlot], 0);
  writeChar(out, ' ', 0);
  writeString(out, s.Roster[s.secondSlot], 0);
  writeChar(out, ' ', 0);
  writeString(out, s.tag, 0);
  writeChar(out, '_', 0);
  writeInteger(out, s.roundNumber, 0);
  writeLineEnd(out);
}

void playRound() {
  SchedulerState& s = Scheduler;
  writeProgressLine();
  for (bool& flag : s.taken) flag = false;
  const int16_t pairings = static_cast<int16_t>(s.slotCount / 2);
  for (s.pairingIndex = 1; s.pairingIndex <= pairings; ++s.pairingIndex) {
    SlotPair pair = pickPair(s.taken, s.slotCount, s.roundNumber, s.pairingIndex);
    s.firstSlot = pair.firstSlot;
    s.secondSlot = pair.secondSlot;
    // An empty second name is the bye, or a blank line standing in its place.
    if (s.Roster[s.secondSlot].length != 0) writePairingLine();
  }
}

void playRounds() {
  SchedulerState& s = Scheduler;
  const int16_t lastRound = static_cast<int16_t>(s.slotCount - 1);
  for (s.roundNumber = 1; s.roundNumber <= lastRound; ++s.roundNumber) playRound();
}

// One line about the roster: opening, the roster's name, rest.
void sendRosterLine(const char* opening, const char* rest) {
  MessageLine line;
  startMessage(line);
  appendText(line, opening);
  appendFileName(line, Scheduler.RosterFile);
  appendText(line, rest);
  sendMessage(line);
}

void reportTooManyNames() {
  static_assert(MaxSlots == 32, "the message below gives the limit");
  sendRosterLine("roster ", " has more than 32 names; a schedule takes at most 32");
}

void warnLineFeeds() {
  sendRosterLine("warning: a line in roster ", " holds an LF byte; roster lines end with CR LF");
}

void warnByteOrderMark() {
  sendRosterLine("warning: roster ",
                 " begins with a byte-order mark; save it without the mark, as ANSI or UTF-8");
}

}  // namespace

int16_t runScheduler(const CommandTail& tail) {
  SchedulerState& s = Scheduler;
  switch (requestOf(tail)) {
    case Request::Usage:
      writeUsage();
      return 0;
    case Request::Version:
      writeVersion();
      return 0;
    case Request::Schedule:
      break;
  }
  // A failed open or read is the run's first failure: the end reports it.
  if (!openRoster(tail)) return 0;
  switch (readRoster()) {
    case RosterOutcome::TooManyNames:
      reportTooManyNames();
      return ExitFailed;
    case RosterOutcome::Failed:
      return 0;
    case RosterOutcome::Read:
      break;
  }
  if (rosterBeginsWithByteOrderMark()) warnByteOrderMark();
  if (rosterHoldsLineFeed()) warnLineFeeds();
  openPairingFile(tail);
  addByeSlot();
  playRounds();
  close(s.PairingFile);
  return 0;
}

}  // namespace roundrobin
