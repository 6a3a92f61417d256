// INJECT ITEMS words: runs RROBIN.COM with the words and with handle 2 made
// handle 1's file (as ERRTO1), and at the calls the items name does what DOS
// or another program would do there (inject_hook.S). ITEMS: items joined by
// ',', each FFHN and an action: FF the function (hexadecimal), H the handle
// (hexadecimal; '-' any), N which of those calls (1 to 9). The actions:
//   dXEET[CC]  a device error on drive X (A to Z; '*' a character
//          device's), number EE (hexadecimal), DOS allowing any answer, and
//          raised CC times (decimal, 01 to 99; once without), as a kernel
//          that asks again does; then T: 'p' the call goes on, 's' it goes
//          on with half its count, 'f' it fails as under Fail (code 53h)
//   iNN    interrupt NN (00h, 23h a break, 3Fh) as the call begins; where
//          its handler returns, the call goes on
//   v      each vector the tool puts back points elsewhere, 21h at this hook
//   s      the call goes on with half its count, as on a full disk
//   eEE    the call fails at once with code EE (hexadecimal)
//   rAAAABBBB  the call returns at once with AX and BX so (hexadecimal), as
//          another DOS would answer it
// Then it writes a line: each item's outcome (the last answer to its device
// error, "left" where the hook answered none of them, "done", or "none"
// where its call never came) and how many times the run asked DOS to write
// its buffers out (0Dh) and to close a handle (3Eh); a line for each vector
// of those the tool may set that is not as before the run; and one where a
// break reached this program's own handler, the parent's. Exits with
// RROBIN's exit status; 254 when it could not be run, 253 when the items
// could not be read.
#include "dos/dos_vectors.h"
#include "tests/dos/dos_exec.h"
#include "tests/dos/dos_test_io.h"

extern "C" {
void int21Hook();
void parentBreak();
FarAddress oldInt21;
constexpr int MaxItems = 4;
// As inject_hook.S reads them: function, handle, left, action, AL, AH, DI,
// then, times, answer.
uint8_t items[MaxItems][10];
uint16_t itemCount;
uint16_t resets;
uint16_t closes;
uint16_t parentBreaks;
}

namespace {

// The vectors RROBIN.COM may set or put back.
const uint8_t toolVectors[] = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                               0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
constexpr int VectorCount = sizeof toolVectors;
FarAddress before[VectorCount];

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hexadecimal digits at text; -1 when they are not.
int hexByte(const char* text) {
  int high = hexDigit(text[0]);
  int low = hexDigit(text[1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// One item at text, into item; the length it took, or 0 when it is not one.
int readItem(const char* text, uint8_t* item) {
  int function = hexByte(text);
  int handle = text[2] == '-' ? 0xFF : hexDigit(text[2]);
  if (function < 0 || handle < 0 || text[3] < '1' || text[3] > '9') return 0;
  item[0] = static_cast<uint8_t>(function);
  item[1] = static_cast<uint8_t>(handle);
  item[2] = static_cast<uint8_t>(text[3] - '0');
  item[3] = static_cast<uint8_t>(text[4]);
  if (text[4] == 'v' || text[4] == 's') return 5;
  if (text[4] == 'i' || text[4] == 'e') {
    int number = hexByte(text + 5);
    item[4] = static_cast<uint8_t>(number);
    return number < 0 ? 0 : 7;
  }
  if (text[4] == 'r') {
    // Each word's low byte first, as the hook loads it.
    const int digitsAt[] = {7, 5, 11, 9};
    for (int at = 0; at < 4; ++at) {
      int value = hexByte(text + digitsAt[at]);
      if (value < 0) return 0;
      item[4 + at] = static_cast<uint8_t>(value);
    }
    return 13;
  }
  int number = hexByte(text + 6);
  if (text[4] != 'd' || number < 0) return 0;
  bool device = text[5] == '*';
  item[4] = static_cast<uint8_t>(device ? 0 : text[5] - 'A');
  item[5] = device ? 0xB9 : 0x39;  // a write; Fail, Retry and Ignore allowed
  item[6] = static_cast<uint8_t>(number);
  item[7] = static_cast<uint8_t>(text[8]);
  item[8] = 1;
  item[9] = 0xFF;
  if (text[9] < '0' || text[9] > '9' || text[10] < '0' || text[10] > '9') return 9;
  item[8] = static_cast<uint8_t>((text[9] - '0') * 10 + text[10] - '0');
  return item[8] == 0 ? 0 : 11;
}

bool readItems(const CommandTailBytes& word) {
  char text[128];
  uint8_t from = 0;
  while (from < word.count && word.text[from] <= ' ') ++from;
  uint8_t length = 0;
  for (; from < word.count && word.text[from] > ' '; ++from) text[length++] = word.text[from];
  text[length] = 0;
  for (const char* at = text; *at != 0 && itemCount < MaxItems;) {
    int taken = readItem(at, items[itemCount]);
    if (taken == 0) return false;
    ++itemCount;
    at += taken;
    if (*at == ',') ++at;
  }
  return itemCount != 0;
}

void report() {
  putText("items");
  for (uint16_t n = 0; n < itemCount; ++n) {
    const uint8_t* item = items[n];
    putText(" ");
    if (item[2] != 0) {
      putText("none");
    } else if (item[3] == 'd' && item[9] == 0xFF) {
      putText("left");
    } else if (item[3] == 'd') {
      putHex(item[9]);
    } else {
      putText("done");
    }
  }
  putText(" resets ");
  putHex(resets);
  putText(" closes ");
  putHex(closes);
  putText("\r\n");
  for (int i = 0; i < VectorCount; ++i) {
    FarAddress now = getInterruptVector(toolVectors[i]);
    if (now.offset != before[i].offset || now.segment != before[i].segment) {
      putText("changed: interrupt ");
      putHex(toolVectors[i]);
      putText("\r\n");
    }
  }
  if (parentBreaks != 0) putText("a break reached the parent's handler\r\n");
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  CommandTailBytes word;
  tailFrom(0, word);
  if (!readItems(word)) exitWith(253);
  duplicateHandle(1, 2);
  setInterruptVector(0x23, handlerAt(parentBreak));
  oldInt21 = getInterruptVector(0x21);
  setInterruptVector(0x21, handlerAt(int21Hook));
  for (int i = 0; i < VectorCount; ++i) before[i] = getInterruptVector(toolVectors[i]);

  CommandTailBytes tail;
  tailFrom(1, tail);
  uint8_t status = runProgram("RROBIN.COM", tail);
  report();
  setInterruptVector(0x21, oldInt21);
  exitWith(status);
}
