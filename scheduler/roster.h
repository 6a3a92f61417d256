// Reading the roster into its slots, one participant per line.
#pragma once

namespace roundrobin {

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
// True when the roster begins with a byte-order mark: UTF-16's (FF FE or
// FE FF), as Windows PowerShell's > and Out-File and Notepad's UTF-16 save a
// file, or UTF-8's (EF BB BF), as Notepad's "UTF-8 with BOM" does. The first
// name then begins with the mark, and a UTF-16 roster's names hold NUL bytes.
bool rosterBeginsWithByteOrderMark();

}  // namespace roundrobin
