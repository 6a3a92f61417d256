// roundrobin.exe: the Windows edition's entry. Windows keeps the command line
// as one string; the words are the text after the program's name.
#include <windows.h>

#include "scheduler/scheduler_run.h"
#include "textio/process_frame.h"
#include "windows/ansi_words.h"
#include "windows/windows_system.h"

using namespace roundrobin;

namespace {
// There is no run-time library to run constructors: everything is constant.
constinit WindowsSystem windows;
}  // namespace

extern "C" [[noreturn]] void windowsMain() {
  beginProcess(windows, WindowsPlatform, nullptr);  // a stand-in is always had
  const char* words = ansiCommandWords();
  if (words == nullptr) {  // refused before any file is opened
    reportUnspellableWords();
    endProcess(ExitFailed);
  }
  const char* const parts[] = {words};
  endProcess(runScheduler(CommandTail{parts, 1}));
}
