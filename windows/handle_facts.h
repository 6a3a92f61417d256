// What a handle the system gave stands for: its kind, and for a disk file
// the identity that tells it from another under any name.
#pragma once

#include <windows.h>

#include "textio/file_facts.h"

// A pipe has no identity here, and is never found the same as another.
void factsOfHandle(HANDLE handle, roundrobin::FileFacts& facts);
