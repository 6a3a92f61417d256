// The two standard files, bound to the empty name: handle 0 and handle 1.
#pragma once

#include "textio/text_file.h"

namespace roundrobin {

extern TextFile StdInput;
extern TextFile StdOutput;

}  // namespace roundrobin
