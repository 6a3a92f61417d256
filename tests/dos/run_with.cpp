// RUNWITH OPTIONS words: runs RROBIN.COM with the words, in a setting the DOS
// shell cannot give it. OPTIONS is one word of these letters, acted on in
// this order, or '-' for none:
//   e    handle 2 becomes handle 1's file, so that a redirection of standard
//        output catches the messages too
//   0 1 2  that handle is closed, as a parent may close it before the run
//   v    DOS answers as DOS 2.10, which has no function 60h
//   n    NUL cannot be opened: DOS finds no handle free
//   m    the size of RROBIN.COM's memory block at its end is written to
//        standard output after the run, "block XXXX" (paragraphs, hexadecimal)
// Exits with RROBIN's exit status; 254 when it could not be run, 253 when
// it asked DOS 2.10 for function 60h.
#include "dos/dos_vectors.h"
#include "tests/dos/dos_exec.h"
#include "tests/dos/dos_test_io.h"

extern "C" {
void int21Hook();
FarAddress oldInt21;
uint8_t hookOptions;
uint16_t trueNameCalls;
uint16_t endBlockSize;
}

namespace {

constexpr uint8_t OldDos = 1;
constexpr uint8_t NoNul = 2;

// Whether the first word of the tail holds the letter.
bool hasOption(const CommandTailBytes& tail, char letter) {
  uint8_t at = 0;
  while (at < tail.count && tail.text[at] <= ' ') ++at;
  for (; at < tail.count && tail.text[at] > ' '; ++at) {
    if (tail.text[at] == letter) return true;
  }
  return false;
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  CommandTailBytes first;
  tailFrom(0, first);
  if (hasOption(first, 'e')) duplicateHandle(1, 2);
  for (uint16_t handle = 0; handle <= 2; ++handle) {
    if (hasOption(first, static_cast<char>('0' + handle))) closeHandle(handle);
  }
  hookOptions = static_cast<uint8_t>((hasOption(first, 'v') ? OldDos : 0) |
                                     (hasOption(first, 'n') ? NoNul : 0));
  oldInt21 = getInterruptVector(0x21);
  setInterruptVector(0x21, handlerAt(int21Hook));

  CommandTailBytes tail;
  tailFrom(1, tail);
  uint8_t status = runProgram("RROBIN.COM", tail);
  setInterruptVector(0x21, oldInt21);

  if (hasOption(first, 'm')) {
    putText("block ");
    putHex(endBlockSize);
    putText("\r\n");
  }
  if (trueNameCalls != 0) {
    putText("RROBIN.COM asked DOS 2.10 for function 60h\r\n");
    exitWith(253);
  }
  exitWith(status);
}
