// The pairing lines of a round: for each, the name in firstSlot, a space, the
// name in secondSlot, a space, the tag, an underscore, the round number and
// the line end. They are composed one after another and written to
// PairingFile with the effects of eight write operations of width 0 each
// (text_writing.h tells how).
#pragma once

#include "textio/byte_text.h"

// Starts the current round's lines; makes the end they all share.
void startPairingLines();
// Adds the line of two names, those in firstSlot and secondSlot.
void composePairingLine(const Str255& first, const Str255& second);
// Writes the round's lines to PairingFile.
void writePairingLines();
