// The two standard files, bound to the empty name: handle 0 and handle 1.
#pragma once

#include "textio/text_file.h"

extern TextFile StdInput;
extern TextFile StdOutput;
