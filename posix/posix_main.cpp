// roundrobin ROSTER PAIRINGS [TAG]: writes a round-robin schedule.
#include "posix/posix_system.h"
#include "scheduler/scheduler_run.h"
#include "textio/message_line.h"
#include "textio/process_frame.h"
#include "textio/system_services.h"

namespace {

PosixSystem posix;

// With a standard descriptor free, the first file opened would take its
// number: the run opens nothing, and says why where standard error can.
[[noreturn]] void endWithout(MissingStandIn missing) {
  static const char* const streams[] = {"standard input", "standard output", "standard error"};
  MessageLine line;
  startMessage(line);
  appendText(line, "cannot open '/dev/null' in place of closed ");
  appendText(line, streams[missing.descriptor]);
  appendText(line, ": ");
  appendText(line, posix.describe(static_cast<uint16_t>(missing.error)));
  sendMessage(line);
  posix.terminate(ExitFailed);
}

}  // namespace

int main(int argc, char** argv) {
  useServices(posix);
  MissingStandIn missing = posix.guardStandardHandles();
  if (missing.descriptor >= 0) endWithout(missing);
  startProcess();
  int16_t code = runScheduler(CommandTail{argv + 1, argc > 0 ? argc - 1 : 0});
  endProcess(code);
}
