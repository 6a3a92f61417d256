// The pairing lines of a round: for each, the name in firstSlot, a space, the
// name in secondSlot, a space, the tag, an underscore, the round number and
// the line end. They are composed one after another and written to
// PairingFile with the effects of eight write operations of width 0 each
// (text_writing.h tells how).
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"

// Where the round's next line goes. Kept by the caller, so that it stays in
// registers while the lines are composed.
struct LineCursor {
  uint8_t* at;
};

// Makes what every line of the run ends with up to the round number: the
// space, the tag and the underscore. Runs once, after the tag is stored.
void preparePairingLines();
// Starts the current round's lines; makes the end they all share.
LineCursor startPairingLines();
// Adds the line of two names, those in firstSlot and secondSlot.
LineCursor composePairingLine(LineCursor next, const Str255& first, const Str255& second);
// Writes the round's lines, up to next, to PairingFile.
void writePairingLines(LineCursor next);
