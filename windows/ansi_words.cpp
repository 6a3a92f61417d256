#include "windows/ansi_words.h"

#include <windows.h>

#include "textio/message_line.h"
#include "windows/command_tail.h"

using namespace roundrobin;

namespace {

// A command line holds at most 32,767 UTF-16 units, and no ANSI code page
// takes more than three bytes for one.
char words[3 * 32768];

}  // namespace

const char* ansiCommandWords() {
  const wchar_t* tail = textAfterProgramName(GetCommandLineW());
  UINT codePage = GetACP();
  BOOL defaulted = FALSE;
  // UTF-8 spells every character: only a lone surrogate fails it, and it
  // takes neither the no-best-fit flag nor a default character.
  bool utf8 = codePage == CP_UTF8;
  int length =
      WideCharToMultiByte(codePage, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, tail, -1,
                          words, sizeof words, nullptr, utf8 ? nullptr : &defaulted);
  return length == 0 || defaulted ? nullptr : words;
}

void reportUnspellableWords() {
  MessageLine line;
  startMessage(line);
  appendText(line, "the command line holds a character that the ANSI code page (");
  appendNumber(line, static_cast<int32_t>(GetACP()));
  appendText(line, ") cannot spell");
  sendMessage(line);
}
