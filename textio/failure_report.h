// The one line that tells the user which failure spoiled the run.
#pragma once

#include "textio/io_result.h"

namespace roundrobin {

// "roundrobin: cannot write 'pairs.txt': disk full", for the given failure.
void reportFailure(const FailureRecord& failure);

}  // namespace roundrobin
