#include "textio/process_frame.h"

#include "textio/failure_report.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"
#include "textio/system_services.h"
#include "textio/text_file.h"

namespace roundrobin {

int16_t ExitCode = 0;

void clearProcessState() {
  ExitCode = 0;
  IoResult = 0;
  FirstFailure = FailureRecord{};
  StdInput = TextFile{};
  StdOutput = TextFile{};
  clearFilesInUse();
}

void startProcess() {
  clearProcessState();
  services().installHooks(breakHook);
  bind(StdInput, ByteText{nullptr, 0});
  openForReading(StdInput);
  bind(StdOutput, ByteText{nullptr, 0});
  openForWriting(StdOutput);
}

// A break inside any system call below starts this over with 255; a transfer
// it cuts short was marked done first, so no byte goes out twice.
void endProcess(int16_t code) {
  ExitCode = code;
  close(StdInput);
  close(StdOutput);
  // A run that met a failure says so, rather than look like a success.
  if (ExitCode != ExitBreak && FirstFailure.failure.code != 0) {
    reportFailure(FirstFailure);
    ExitCode = ExitFailed;
  }
  services().restoreHooks();
  services().terminate(static_cast<uint8_t>(ExitCode & 0xFF));
  __builtin_unreachable();  // terminate does not return, virtual or not
}

void breakHook() {
  endProcess(ExitBreak);
}

}  // namespace roundrobin
