// FILETAB S counts the entries of DOS's system file table that are in use
// and saves the count; FILETAB C counts again and compares: exit status 0
// when the count is the same, 1 when it differs (both counts are shown, and
// the names of the entries in use), 2 when nothing was saved. An entry that a
// failed close keeps shows here: with FILES=20 a few of them use the table up.
#include "tests/dos/dos_file.h"
#include "tests/dos/dos_memory.h"
#include "tests/dos/dos_test_io.h"

namespace {

// The table's blocks are chained from DOS's list of lists (INT 21h 52h, the
// far pointer at offset 4): each holds the next block's far pointer (offset
// FFFFh ends the chain), its entry count, and the entries, of 3Bh bytes from
// DOS 4 on, as on FreeDOS, whose first word counts the handles that refer to
// the entry.
constexpr uint16_t EntrySize = 0x3B;

// Each entry's name (11 bytes at 20h, as in a directory entry) is listed
// when show is set.
uint16_t entriesInUse(bool show) {
  const ListOfLists lists = listOfLists();
  uint16_t offset = peekWord(lists.segment, static_cast<uint16_t>(lists.offset + 4));
  uint16_t segment = peekWord(lists.segment, static_cast<uint16_t>(lists.offset + 6));
  uint16_t inUse = 0;
  for (int blocks = 0; offset != 0xFFFF && blocks < 16; ++blocks) {
    uint16_t count = peekWord(segment, static_cast<uint16_t>(offset + 4));
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t entry = static_cast<uint16_t>(offset + 6 + i * EntrySize);
      if (peekWord(segment, entry) == 0) continue;
      ++inUse;
      if (!show) continue;
      char name[15] = "  ";
      for (int at = 0; at < 11; ++at)
        name[2 + at] =
            static_cast<char>(peekByte(segment, static_cast<uint16_t>(entry + 0x20 + at)));
      name[13] = 0;
      putText(name);
      putText("\r\n");
    }
    uint16_t next = peekWord(segment, offset);
    segment = peekWord(segment, static_cast<uint16_t>(offset + 2));
    offset = next;
  }
  return inUse;
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  char mode = static_cast<char>(pspByte(0x82));  // the first letter of the tail
  uint16_t now = entriesInUse(false);
  if (mode == 'S') exitWith(saveFile("FILETAB.DAT", &now, sizeof now) ? 0 : 2);
  uint16_t saved;
  if (!loadFile("FILETAB.DAT", &saved, sizeof saved)) exitWith(2);
  if (now == saved) exitWith(0);
  putText("file table entries in use: ");
  putHex(saved);
  putText(" before, ");
  putHex(now);
  putText(" now:\r\n");
  entriesInUse(true);
  exitWith(1);
}
