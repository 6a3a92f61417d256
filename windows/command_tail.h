// Windows hands a program its command line as one string, name and all.
#pragma once

// The text after the program's name, which ends at the first space or tab
// outside quotes. What follows is left as it stands, for the word rules,
// which know no quoting. For the line as the system keeps it, in UTF-16
// (wchar_t), and in a code page's bytes (char).
template <typename Char>
const Char* textAfterProgramName(const Char* commandLine);
