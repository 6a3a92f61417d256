// SMALLBLK PARAS words: runs RROBIN.COM with the words in a free memory block
// of PARAS paragraphs (hexadecimal), with an allocated block right after it
// and the rest of memory taken, so that DOS has no other place for it; handle
// 2 is made handle 1's file, so that its message is caught with its output.
// Then says what RROBIN.COM left: its exit status, whether the block after
// its own is intact, and whether the memory chain still holds. Exit status 0
// when both hold, 1 when not, 2 when the blocks could not be set up.
#include "tests/dos/dos_exec.h"
#include "tests/dos/dos_memory.h"
#include "tests/dos/dos_test_io.h"

namespace {

constexpr uint16_t GuardSize = 16;  // paragraphs
constexpr uint8_t GuardByte = 0xA5;

// INT 21h 48h: a block's segment, or 0; largest gets what is left when none.
uint16_t allocate(uint16_t paragraphs, uint16_t* largest = nullptr) {
  uint16_t ax = 0x4800;
  uint16_t bx = paragraphs;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(failed) : : "memory");
  if (largest != nullptr) *largest = failed ? bx : 0;
  return failed ? 0 : ax;
}

void release(uint16_t segment) {
  asm volatile("pushw %%es\n\tmovw %1, %%es\n\tint $0x21\n\tpopw %%es"
               :
               : "a"(uint16_t{0x4900}), "r"(segment)
               : "memory", "cc");
}

uint16_t hexWord(int word) {
  CommandTailBytes tail;
  tailFrom(word, tail);
  uint16_t value = 0;
  uint8_t at = 0;
  while (at < tail.count && tail.text[at] <= ' ') ++at;
  for (; at < tail.count && tail.text[at] > ' '; ++at) {
    char c = tail.text[at];
    value = static_cast<uint16_t>(value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10));
  }
  return value;
}

bool guardIntact(uint16_t guard, uint16_t owner) {
  MemoryBlock block = memoryBlockAt(static_cast<uint16_t>(guard - 1));
  if (block.kind != 'M' || block.owner != owner || block.size != GuardSize) return false;
  for (uint16_t at = 0; at < GuardSize * 16; ++at) {
    if (peekByte(guard, at) != GuardByte) return false;
  }
  return true;
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  uint16_t owner;
  asm("mov %%cs, %0" : "=r"(owner));
  uint16_t paragraphs = hexWord(0);
  uint16_t small = allocate(paragraphs);
  uint16_t guard = allocate(GuardSize);
  if (small == 0 || guard == 0) exitWith(2);
  for (uint16_t at = 0; at < GuardSize * 16; ++at) pokeByte(guard, at, GuardByte);
  uint16_t rest = 0;
  allocate(0xFFFF, &rest);
  uint16_t taken = rest != 0 ? allocate(rest) : 0;
  release(small);

  CommandTailBytes tail;
  tailFrom(1, tail);
  duplicateHandle(1, 2);
  uint8_t status = runProgram("RROBIN.COM", tail);

  bool intact = guardIntact(guard, owner);
  MemoryBlock blocks[64];
  bool sound = readMemoryChain(blocks, 64) > 0;
  putText("exit status ");
  putHex(status);
  putText(intact ? "\r\nthe block after it is intact\r\n"
                 : "\r\nthe block after it was overwritten\r\n");
  putText(sound ? "the memory chain holds\r\n" : "the memory chain is broken\r\n");
  if (sound) {
    if (taken != 0) release(taken);
    release(guard);
  }
  exitWith(intact && sound ? 0 : 1);
}
