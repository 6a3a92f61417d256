#include "windows/command_tail.h"

const char* textAfterProgramName(const char* commandLine) {
  const char* at = commandLine;
  if (*at == '"') {
    ++at;
    while (*at != 0 && *at != '"') ++at;
    return *at == '"' ? at + 1 : at;
  }
  while (*at != 0 && *at != ' ' && *at != '\t') ++at;
  return at;
}
