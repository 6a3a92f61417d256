// The run: from the command-line words to the last pairing line.
#pragma once

#include <stdint.h>

#include "scheduler/command_line.h"

namespace roundrobin {

// Runs the schedule for the given words; returns the exit code the process
// ends with: 0, or 1 when the roster is refused.
int16_t runScheduler(const CommandTail& tail);

}  // namespace roundrobin
