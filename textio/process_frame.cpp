#include "textio/process_frame.h"

#include "textio/io_result.h"
#include "textio/standard_files.h"
#include "textio/system_services.h"
#include "textio/text_file.h"

int16_t ExitCode = 0;

namespace {

void clearProcessState() {
  ExitCode = 0;
  IoResult = 0;
  FirstFailure = FailureRecord{};
  StdInput = TextFile{};
  StdOutput = TextFile{};
  clearOpenFiles();
}

}  // namespace

void startProcess() {
  clearProcessState();
  bind(StdInput, ByteText{nullptr, 0});
  openForReading(StdInput);
  bind(StdOutput, ByteText{nullptr, 0});
  openForWriting(StdOutput);
}

void endProcess(int16_t code) {
  ExitCode = code;
  close(StdInput);
  close(StdOutput);
  services().terminate(static_cast<uint8_t>(ExitCode & 0xFF));
  __builtin_unreachable();  // terminate does not return, virtual or not
}
