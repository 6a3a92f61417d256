/*
 * Runs a child program through DOS and hands back its exit status, with a command tail cut from
 * this program's own. Handles are to be duplicated or closed before the run, since the child
 * inherits them. The saved stack pointer and the parameter block are static, so one run must end
 * before another begins.
 */
#include "tests/dos/dos_exec.h"

#include "tests/dos/dos_test_io.h"

namespace {

// Where the stack pointer waits out the child: DOS 2 does not keep it.
uint16_t savedSp;
uint16_t savedSs;

uint16_t offsetOf(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

uint16_t segment() {
  uint16_t value;
  asm("mov %%cs, %0" : "=r"(value));
  return value;
}

}  // namespace

void tailFrom(int word, CommandTailBytes& tail) {
  uint8_t count = pspByte(0x80);
  uint8_t at = 0;
  // Each pass skips separators and one word, so the copy keeps the separator in front: " m a b"
  // from word 1 gives " a b".
  for (int seen = 0; at < count && seen < word;) {
    while (at < count && pspByte(0x81 + at) <= ' ') ++at;
    while (at < count && pspByte(0x81 + at) > ' ') ++at;
    ++seen;
  }
  tail.count = 0;
  for (; at < count; ++at) tail.text[tail.count++] = static_cast<char>(pspByte(0x81 + at));
  tail.text[tail.count] = '\r';
}

uint8_t runProgram(const char* program, const CommandTailBytes& tail) {
  uint16_t here = segment();
  // The environment (0: this program's), the tail, and the two FCBs of this
  // program's prefix, each as offset and segment.
  static uint16_t block[7];
  block[0] = 0;
  block[1] = offsetOf(&tail);
  block[2] = here;
  block[3] = 0x5C;
  block[4] = here;
  block[5] = 0x6C;
  block[6] = here;
  bool failed;
  uint16_t ax = 0x4B00;
  uint16_t dx = offsetOf(program);
  uint16_t bx = offsetOf(block);
  // After the call CS is the one segment register sure to be this program's, so the stack is saved
  // and restored through it. Interrupts stay off while SS and SP do not match. Nothing after the
  // int changes carry, which failed is read from.
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %%sp, %%cs:%[sp]\n\t"
      "movw %%ss, %%cs:%[ss]\n\t"
      "pushw %%ds\n\t"
      "popw %%es\n\t"
      "int $0x21\n\t"
      "cli\n\t"
      "movw %%cs:%[ss], %%ss\n\t"
      "movw %%cs:%[sp], %%sp\n\t"
      "sti\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(ax), "+d"(dx), "+b"(bx), "=@ccc"(failed), [sp] "=m"(savedSp), [ss] "=m"(savedSs)
      :
      : "ecx", "esi", "edi", "memory");
  if (failed) {
    putText("DOS could not run the program: error ");
    putHex(ax);
    putText("\r\n");
    return 254;
  }
  ax = 0x4D00;  // the child's exit status, in AL
  asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
  return static_cast<uint8_t>(ax);
}

void duplicateHandle(uint16_t from, uint16_t to) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x4600}), "b"(from), "c"(to) : "memory", "cc");
}

void closeHandle(uint16_t handle) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x3E00}), "b"(handle) : "memory", "cc");
}
