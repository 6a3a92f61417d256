// roundrobin ROSTER PAIRINGS [TAG]: writes a round-robin schedule.
#include "posix/posix_system.h"
#include "scheduler/scheduler_run.h"
#include "textio/process_frame.h"

using namespace roundrobin;

namespace {

PosixSystem posix;

}  // namespace

int main(int argc, char** argv) {
  posix.ignoreWriteSignals();
  beginProcess(posix, PosixPlatform, "a pipe");
  int16_t code = runScheduler(CommandTail{argv + 1, argc > 0 ? argc - 1 : 0});
  endProcess(code);
}
