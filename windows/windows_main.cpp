// roundrobin.exe: the Windows edition's entry. Windows keeps the command line
// as one string; the words are the text after the program's name.
#include <windows.h>

#include "scheduler/scheduler_run.h"
#include "textio/process_frame.h"
#include "windows/command_tail.h"
#include "windows/windows_system.h"

namespace {
// There is no run-time library to run constructors: everything is constant.
constinit WindowsSystem windows;
}  // namespace

extern "C" [[noreturn]] void windowsMain() {
  windows.guardStandardHandles();
  useServices(windows, WindowsPlatform);
  startProcess();
  const char* const parts[] = {textAfterProgramName(GetCommandLineA())};
  endProcess(runScheduler(CommandTail{parts, 1}));
}
