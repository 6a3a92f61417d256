// A closed standard handle that could not be given its stand-in: a file the
// run opened would take its number, so the run opens nothing at all.
#pragma once

#include <stdint.h>

namespace roundrobin {

struct MissingStandIn {
  int16_t handle;  // 0 to 2; -1 when every closed one has its stand-in
  uint16_t error;  // the system's code for the failed open of its null device
};

// "cannot open 'NUL' in place of closed standard output: ...", with what
// the stand-in is, on standard error, which may itself be the closed one:
// then nothing is seen.
void reportMissingStandIn(const char* standIn, MissingStandIn missing);

}  // namespace roundrobin
