// Running a child program from a test program (INT 21h 4Bh). A test program's
// start-up has shrunk its own block, so the rest of memory is the child's.
#pragma once

#include <stdint.h>

// A command tail as DOS keeps it: the count, the text, a CR.
struct CommandTailBytes {
  uint8_t count;
  char text[127];
};

// The words of this program's tail from the given one on (0 is the first).
void tailFrom(int word, CommandTailBytes& tail);

// Runs program with tail; its exit status, or 254 when DOS could not run it.
uint8_t runProgram(const char* program, const CommandTailBytes& tail);

// Handle to becomes a second handle of from's file (INT 21h 46h).
void duplicateHandle(uint16_t from, uint16_t to);
void closeHandle(uint16_t handle);
