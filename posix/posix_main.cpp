// roundrobin ROSTER PAIRINGS [TAG]: writes a round-robin schedule.
#include "posix/posix_system.h"
#include "scheduler/scheduler_run.h"
#include "textio/process_frame.h"
#include "textio/stand_in_report.h"
#include "textio/system_services.h"

using namespace roundrobin;

namespace {

PosixSystem posix;

}  // namespace

int main(int argc, char** argv) {
  useServices(posix, PosixPlatform);
  posix.ignoreWriteSignals();
  MissingStandIn missing = posix.guardStandardHandles();
  if (missing.handle >= 0) {
    reportMissingStandIn("a pipe", missing);
    posix.terminate(ExitFailed);
  }
  startProcess();
  int16_t code = runScheduler(CommandTail{argv + 1, argc > 0 ? argc - 1 : 0});
  endProcess(code);
}
