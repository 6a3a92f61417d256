/*
 * Tells from the words whether help, the version or a schedule is wanted, and writes the first two
 * as text. requestOf only classifies; both texts go through writeLines, which swaps each \n for
 * the platform's line end.
 */
#include "scheduler/usage.h"

#include "textio/standard_files.h"
#include "textio/system_services.h"
#include "textio/text_writing.h"

namespace roundrobin {

namespace {

bool isWord(ByteText word, const char* text) {
  uint32_t at = 0;
  for (; text[at] != 0; ++at) {
    // The length is tested first, so a word shorter than text is not read past its end.
    if (at >= word.length || word.bytes[at] != static_cast<uint8_t>(text[at])) return false;
  }
  // The word --helpx matches all six characters of --help but is seven long, so it fails here.
  return at == word.length;
}

ByteText bytesOf(const char* text, uint32_t length) {
  return ByteText{reinterpret_cast<const uint8_t*>(text), length};
}

// Lines for the user, each given ending in \n, ended as this platform ends them.
void writeLines(const char* text) {
  const char* lineEnd = platform().lineEnd;
  const uint32_t lineEndLength = lineEnd[1] == 0 ? 1 : 2;
  while (*text != 0) {
    uint32_t length = 0;
    while (text[length] != '\n') ++length;
    writeString(StdOutput, bytesOf(text, length), 0);
    writeString(StdOutput, bytesOf(lineEnd, lineEndLength), 0);
    // Steps over the \n too, so the zero after the last line ends the loop.
    text += length + 1;
  }
}

}  // namespace

Request requestOf(const CommandTail& tail) {
  if (argumentWord(tail, 2).length != 0) return Request::Schedule;  // more than one word
  const ByteText word = argumentWord(tail, 1);
  const char* other = platform().otherHelpWord;
  if (isWord(word, "--help") || (other != nullptr && isWord(word, other))) return Request::Usage;
  if (isWord(word, "--version")) return Request::Version;
  // A command line with no words ends here too: the empty word is neither --help nor --version.
  return Request::Schedule;
}

void writeUsage() {
  writeLines(
      "usage: roundrobin [ROSTER [PAIRINGS [TAG]]]\n"
      "ROSTER: one name a line, 32 at most; PAIRINGS: the schedule; TAG: its\n"
      "label (xxxx). Without them: standard input and standard output.\n"
      "Exit status: 0 done, 1 failed, 255 interrupted. Manual: roundrobin(1).\n");
}

void writeVersion() {
  writeLines("roundrobin " ROUNDROBIN_VERSION "\n");
}

}  // namespace roundrobin
