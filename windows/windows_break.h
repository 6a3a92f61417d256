// The break on Windows: Ctrl-C and Ctrl-Break. The console calls the handler
// on a thread of its own, and the run acts on the break only at a safe point:
// the edge of one of the main thread's system calls. A second break while the
// run ends for the first ends it at once, with 255.
#pragma once

// From here on a break ends the run through hook, which never returns.
void installBreakHandler(void (*hook)());
// Takes the handler away; a break that came before acts on the way out.
void removeBreakHandler();

// Every system call of the tool stands between these two. A break noticed
// before the call acts at once; a call that a break leaves blocked (a pipe or
// the console that sends nothing) is cancelled where the system can, and
// otherwise a thread that the handler starts ends the run while the call
// stays blocked.
void beforeSystemCall();
void afterSystemCall();

// After a call came back cancelled: gives the handler a moment to notice the
// break behind it, as the console may start the handler only after the call.
void awaitBreakAfterCancel();
