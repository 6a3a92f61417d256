// RUNWITH OPTIONS words: runs RROBIN.COM with the words, in a setting the DOS
// shell cannot give it. OPTIONS is one word of these letters, acted on in
// this order, or '-' for none:
//   e    handle 2 becomes handle 1's file, so that a redirection of standard
//        output catches the messages too
//   0 1 2  that handle is closed, as a parent may close it before the run
//   v    DOS answers as DOS 2.10, which has no function 60h and no true
//        version (3306h)
//   n    NUL cannot be opened: DOS finds no handle free
//   m    the size of RROBIN.COM's memory block at its end is written to
//        standard output after the run, "block XXXX" (paragraphs, hexadecimal)
//   k    a Ctrl-C waits in the keyboard's buffer at each of RROBIN.COM's next
//        K calls from its first write on, as a held key gives; K is the next
//        word, and RROBIN.COM's words follow it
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
uint16_t breaksLeft;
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

// The number the tail starts with, after its blanks.
uint16_t numberIn(const CommandTailBytes& tail) {
  uint16_t number = 0;
  uint8_t at = 0;
  while (at < tail.count && tail.text[at] <= ' ') ++at;
  for (; at < tail.count && tail.text[at] >= '0' && tail.text[at] <= '9'; ++at) {
    number = static_cast<uint16_t>(number * 10 + (tail.text[at] - '0'));
  }
  return number;
}

// Empties the keyboard's buffer through the BIOS, which looks for no break:
// a Ctrl-C that the run left there would end this program at its next call,
// with its hook still on INT 21h.
void dropKeys() {
  for (;;) {
    bool empty;
    asm volatile("mov $0x01, %%ah\n\tint $0x16" : "=@ccz"(empty) : : "ax");
    if (empty) return;
    asm volatile("mov $0x00, %%ah\n\tint $0x16" : : : "ax");
  }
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
  if (hasOption(first, 'k')) {
    breaksLeft = numberIn(tail);
    tailFrom(2, tail);
  }
  uint8_t status = runProgram("RROBIN.COM", tail);
  breaksLeft = 0;
  dropKeys();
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
