// RROBIN.COM: the DOS edition's entry. The words come from the command tail
// in the program segment prefix.
#include "dos/dos_system.h"
#include "scheduler/scheduler_run.h"
#include "textio/process_frame.h"

using namespace roundrobin;

namespace {

DosSystem dos;

// The tail's parts, split at its zero bytes, which separate words anyway.
const char* tailParts[128];

CommandTail commandTail() {
  uint8_t* psp;
  asm("xor %0, %0" : "=r"(psp));  // offset 0 of the segment, out of the compiler's sight
  uint8_t count = psp[0x80];
  if (count > 127) count = 127;
  char* tail = reinterpret_cast<char*>(psp + 0x81);
  tail[count] = 0;  // in place of the CR that ends the tail
  int parts = 0;
  tailParts[parts++] = tail;
  for (uint8_t at = 0; at < count; ++at) {
    if (tail[at] == 0) tailParts[parts++] = tail + at + 1;
  }
  return CommandTail{tailParts, parts};
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  beginProcess(dos, DosPlatform, "'NUL'");
  endProcess(runScheduler(commandTail()));
}
