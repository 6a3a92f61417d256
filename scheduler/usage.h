// The command lines that ask how the tool is used, or which version it is,
// rather than for a schedule.
#pragma once

#include "scheduler/command_line.h"

namespace roundrobin {

enum class Request { Schedule, Usage, Version };

// Usage when the whole command line is the one word --help (or the
// platform's own word for it), Version when it is --version. Anywhere else
// these words are file names and tags like any other.
Request requestOf(const CommandTail& tail);

// On standard output: a few lines on the words and the exit statuses, or
// the tool's name and version.
void writeUsage();
void writeVersion();

}  // namespace roundrobin
