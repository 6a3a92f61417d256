#include "windows/windows_break.h"

#include <windows.h>

#include "textio/process_frame.h"

using namespace roundrobin;

namespace {

// Where the main thread stands, as the watching thread sees it.
enum Place : LONG { Running, InCall, TakenOver };

constexpr DWORD PollMs = 20;
// A call still blocked this long after a break is not waited for any more.
constexpr DWORD TakeOverAfterMs = 250;
// How long a cancelled call waits for the handler to say it was the break.
constexpr DWORD ExplainWaitMs = 1000;

void (*endForBreak)() = nullptr;  // the hook, which ends the run
HANDLE mainThread = nullptr;
DWORD mainThreadId = 0;

// Shared with the handler and the watching thread, always through the atomic helpers below.
LONG breakNoticed = 0;  // set once, by the handler
LONG breakActedOn = 0;  // set once, by the thread that ends the run for it
LONG removing = 0;      // the handler is being taken away: the watch can end
LONG place = Running;
LONG callNumber = 0;  // counts the main thread's calls, to tell one long call from many

LONG load(const LONG& value) {
  return __atomic_load_n(&value, __ATOMIC_SEQ_CST);
}

void store(LONG& value, LONG to) {
  __atomic_store_n(&value, to, __ATOMIC_SEQ_CST);
}

bool changeFrom(LONG& value, LONG from, LONG to) {
  return __atomic_compare_exchange_n(&value, &from, to, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

bool onMainThread() {
  return mainThreadId != 0 && GetCurrentThreadId() == mainThreadId;
}

void actOnBreak() {
  if (load(breakNoticed) != 0 && changeFrom(breakActedOn, 0, 1)) endForBreak();
}

// A second break while the run ends for the first: as on Linux, what is left
// to write is given up, and the run ends at once with the break's status.
// Whichever thread ends the run may be blocked in that last write, a pipe
// that nobody reads.
[[noreturn]] void endAtOnce() {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitBreak));
  for (;;) Sleep(INFINITE);
}

// The main thread is parked inside a call and never comes back out, so the
// run's state is as at any system call: the end can be run from here.
[[noreturn]] void endRunFromHere() {
  store(breakActedOn, 1);
  endForBreak();
  __builtin_unreachable();
}

// Watches the main thread until the run ends. The main thread acts on the
// break at its next system call; one that stays blocked is cancelled where the
// system can, and otherwise ended from here.
DWORD WINAPI watchMainThread(void*) {
  LONG watchedCall = -1;
  DWORD watchedSince = 0;
  while (load(removing) == 0) {
    if (load(place) == InCall) {
      // Once the run is ending for the break, its last transfers are not cut short.
      if (load(breakActedOn) == 0) CancelSynchronousIo(mainThread);
      LONG call = load(callNumber);
      DWORD now = GetTickCount();
      if (call != watchedCall) {
        watchedCall = call;
        watchedSince = now;
      } else if (now - watchedSince >= TakeOverAfterMs && changeFrom(place, InCall, TakenOver)) {
        endRunFromHere();
      }
    }
    Sleep(PollMs);
  }
  return 0;
}

// The console calls a handler again only once it has returned, so the watch
// runs on a thread of its own, and a second break reaches the handler.
BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's way
  if (changeFrom(breakNoticed, 0, 1)) {
    HANDLE watcher = CreateThread(nullptr, 0, watchMainThread, nullptr, 0, nullptr);
    if (watcher != nullptr) {
      CloseHandle(watcher);
    } else {
      watchMainThread(nullptr);  // with no thread to be had, from here: a second break waits
    }
  } else if (load(breakActedOn) != 0) {
    endAtOnce();
  }
  return TRUE;  // before the first is acted on, a second break is the same one
}

}  // namespace

void installBreakHandler(void (*hook)()) {
  endForBreak = hook;
  mainThreadId = GetCurrentThreadId();
  mainThread = OpenThread(THREAD_TERMINATE, FALSE, mainThreadId);  // the right to cancel its calls
  SetConsoleCtrlHandler(onControl, TRUE);
}

void removeBreakHandler() {
  beforeSystemCall();
  store(removing, 1);
  SetConsoleCtrlHandler(onControl, FALSE);
  afterSystemCall();  // a break that came just before still counts
}

void beforeSystemCall() {
  if (!onMainThread()) return;  // the watching thread, ending the run itself
  actOnBreak();
  __atomic_add_fetch(&callNumber, 1, __ATOMIC_SEQ_CST);
  store(place, InCall);
}

void afterSystemCall() {
  if (!onMainThread()) return;
  if (!changeFrom(place, InCall, Running)) {
    for (;;) Sleep(INFINITE);  // the watching thread has taken the run's end over
  }
  actOnBreak();
}

void awaitBreakAfterCancel() {
  for (DWORD waited = 0; load(breakNoticed) == 0 && waited < ExplainWaitMs; waited += PollMs) {
    Sleep(PollMs);
  }
}
