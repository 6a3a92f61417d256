// TAILRUN COUNT TEXT: runs RROBIN.COM with a command tail that no shell
// gives, with handle 2 made handle 1's file (as ERRTO1): TEXT with each '#'
// a zero byte and its '*' as many blanks as make it 127 bytes, all a tail
// holds, and COUNT (decimal, up to 255) as the count byte before it, or '-'
// for TEXT's own length. Exits with RROBIN's exit status, 254 when it could
// not be run.
#include "tests/dos/dos_exec.h"
#include "tests/dos/dos_test_io.h"

namespace {

constexpr uint8_t TailRoom = 127;

// TEXT, from the words after COUNT, into tail.
void craft(const CommandTailBytes& words, CommandTailBytes& tail) {
  uint8_t start = 0;
  while (start < words.count && words.text[start] <= ' ') ++start;
  const uint8_t length = static_cast<uint8_t>(words.count - start);
  uint8_t at = 0;
  for (uint8_t from = start; from < words.count; ++from) {
    char c = words.text[from];
    if (c == '*') {
      for (uint8_t blanks = static_cast<uint8_t>(TailRoom - length + 1); blanks != 0; --blanks) {
        tail.text[at++] = ' ';
      }
    } else {
      tail.text[at++] = c == '#' ? 0 : c;
    }
  }
  tail.count = at;
  if (at < TailRoom) tail.text[at] = '\r';
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  CommandTailBytes words;
  tailFrom(1, words);
  CommandTailBytes tail;
  craft(words, tail);
  if (pspByte(0x82) != '-') {
    uint16_t count = 0;
    for (uint8_t at = 0x82; pspByte(at) >= '0' && pspByte(at) <= '9'; ++at) {
      count = static_cast<uint16_t>(count * 10 + (pspByte(at) - '0'));
    }
    tail.count = static_cast<uint8_t>(count);
  }
  duplicateHandle(1, 2);
  exitWith(runProgram("RROBIN.COM", tail));
}
