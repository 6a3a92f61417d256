// The command line's words in the ANSI code page, the one the A calls take
// names in.
#pragma once

// The text after the program's name, from the line in UTF-16 with no
// character fitted to a look-alike; null when it holds a character that the
// code page cannot spell. A best fit would turn a name that no A call can
// open into another, existing one: README.TXT in full-width letters into
// README.TXT itself.
const char* ansiCommandWords();

// Says on standard error that the words cannot be taken, and why.
void reportUnspellableWords();
