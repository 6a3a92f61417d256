// The frame around the run: the process's start, its end, and the break.
#pragma once

#include <stdint.h>

namespace roundrobin {

// The exit status is its low 8 bits: 0, 1 after a failure or a refused
// roster, 255 after a break.
extern int16_t ExitCode;

constexpr int16_t ExitFailed = 1;
constexpr int16_t ExitBreak = 255;

// Every process-wide variable of the text layer back to zero, as a new
// process has it; the one list, for the start and for tests that run many
// processes in one.
void clearProcessState();
// Starts from nothing, installs the break hook and opens the standard files.
void startProcess();
// Closes the standard files, reports the run's first failure, puts the break
// handling back and ends the process.
[[noreturn]] void endProcess(int16_t code);
// Where a break lands: the run is abandoned and the process ends with 255.
[[noreturn]] void breakHook();

}  // namespace roundrobin
