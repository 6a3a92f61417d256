// MEMCHAIN S saves DOS's memory chain; MEMCHAIN C walks it again and compares:
// exit status 0 when every block is as it was, 1 when the chain is broken or
// a block differs (it is named), 2 when nothing was saved.
#include "tests/dos/dos_file.h"
#include "tests/dos/dos_memory.h"
#include "tests/dos/dos_test_io.h"

namespace {

constexpr int MaxBlocks = 64;
struct Chain {
  int count;
  MemoryBlock blocks[MaxBlocks];
};
Chain saved;
Chain now;

void putBlock(const MemoryBlock& block) {
  putHex(block.segment);
  putText(block.kind == 'Z' ? " Z owner " : " M owner ");
  putHex(block.owner);
  putText(" size ");
  putHex(block.size);
  putText("\r\n");
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  char mode = static_cast<char>(pspByte(0x82));  // the first letter of the tail
  now.count = readMemoryChain(now.blocks, MaxBlocks);
  if (now.count < 0) {
    putText("the memory chain is broken\r\n");
    exitWith(1);
  }
  if (mode == 'S') exitWith(saveFile("MEMCHAIN.DAT", &now, sizeof now) ? 0 : 2);
  if (!loadFile("MEMCHAIN.DAT", &saved, sizeof saved)) exitWith(2);
  uint8_t status = 0;
  for (int i = 0; i < now.count || i < saved.count; ++i) {
    const MemoryBlock& a = saved.blocks[i];
    const MemoryBlock& b = now.blocks[i];
    if (i < now.count && i < saved.count && a.segment == b.segment && a.kind == b.kind &&
        a.owner == b.owner && a.size == b.size)
      continue;
    putText("changed: block ");
    if (i < saved.count)
      putBlock(a);
    else
      putText("(none)\r\n");
    putText("     now: block ");
    if (i < now.count)
      putBlock(b);
    else
      putText("(none)\r\n");
    status = 1;
  }
  exitWith(status);
}
