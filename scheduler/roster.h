// Reading the roster into its slots, one participant per line.
#pragma once

enum class RosterOutcome {
  Read,
  TooManyNames,
  Failed,  // a read failed part-way: the roster ends there, and the failure is stored
};

// Reads every line of RosterFile into the slots from 1; refuses a roster that
// still has a line after MaxSlots of them.
RosterOutcome readRoster();
// Makes the slot count even with an empty-named bye slot.
void addByeSlot();
// True when a roster line held an LF byte, in its name or in the part of it
// that was skipped: the roster's lines did not end with CR LF.
bool rosterHoldsLineFeed();
