// The frame around the run: the process's start, its end, and the break.
#pragma once

#include <stdint.h>

#include "textio/stand_in_report.h"
#include "textio/system_services.h"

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
// The start every entry makes: the platform's services in use, and each
// closed standard handle held by its stand-in (guardStandardHandles, which
// gives each one on which every use fails, so that no file the tool opens
// takes its number; standIn says what that is), then startProcess; where a
// stand-in cannot be had, the process says so and ends with 1, having
// opened nothing. A template, so that no entry pays for a virtual call made
// once.
template <typename Platform>
void beginProcess(Platform& system, const PlatformDescription& platform, const char* standIn) {
  useServices(system, platform);
  const MissingStandIn missing = system.guardStandardHandles();
  if (missing.handle >= 0) {
    reportMissingStandIn(standIn, missing);
    system.terminate(ExitFailed);
  }
  startProcess();
}
// Closes the standard files, reports the run's first failure, puts the break
// handling back and ends the process.
[[noreturn]] void endProcess(int16_t code);
// Where a break lands: the run is abandoned and the process ends with 255.
[[noreturn]] void breakHook();

}  // namespace roundrobin
