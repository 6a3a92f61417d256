#include "windows/command_tail.h"

// As Windows programs read their own name: each quote turns quoting on or off,
// so "C:\Tools\"roundrobin.exe, as a batch file's "%~dp0"roundrobin.exe
// makes it, is one name.
template <typename Char>
const Char* textAfterProgramName(const Char* commandLine) {
  const Char* at = commandLine;
  bool quoted = false;
  for (; *at != 0; ++at) {
    if (*at == '"') {
      quoted = !quoted;
    } else if (!quoted && (*at == ' ' || *at == '\t')) {
      break;
    }
  }
  return at;
}

template const char* textAfterProgramName(const char*);
template const wchar_t* textAfterProgramName(const wchar_t*);
