// The frame around the run: the process's start and its end.
#pragma once

#include <stdint.h>

// The exit status is its low 8 bits.
extern int16_t ExitCode;

// Starts from nothing and opens the standard files.
void startProcess();
// Closes the standard files and ends the process.
[[noreturn]] void endProcess(int16_t code);
