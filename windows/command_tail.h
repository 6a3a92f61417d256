// Windows hands a program its command line as one string, name and all.
#pragma once

// The text after the program's name, which ends at the first space or tab
// outside quotes. What follows is left as it stands, for the word rules,
// which know no quoting.
const char* textAfterProgramName(const char* commandLine);
