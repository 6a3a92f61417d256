// The pairing line: the name in firstSlot, a space, the name in secondSlot, a
// space, the tag, an underscore, the round number and the line end. It is
// composed whole and written to PairingFile with the effects of eight write
// operations of width 0 (text_writing.h tells how).
#pragma once

// Makes the end that every pairing line of the current round shares; runs at
// the start of each round, before its first line.
void startPairingLines();
void writePairingLine();
