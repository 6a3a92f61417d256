// The rules that guard a file at its open, decided on the facts of the
// handle the open gave: a folder or a closed stream's stand-in is no roster;
// the roster is never truncated, standard output's file or stream is shared,
// standard error's file is refused, and every question the system leaves
// unanswered refuses.
#pragma once

#include "textio/failure.h"
#include "textio/file_facts.h"
#include "textio/text_file.h"

namespace roundrobin {

enum class OpenAction : uint8_t {
  Truncate,             // empty the file, and use the handle
  Keep,                 // use the handle as it is
  ShareStandardOutput,  // write through standard output's handle instead
  Refuse,
};

// What to do with the file an open gave (opened), for reading or for a
// create (forWriting; made when that open made the file), with the files in
// use listed from filesInUse through nextOpen.
OpenAction judgeOpen(const FileFacts& opened, bool forWriting, bool made,
                     const TextFile* filesInUse);
// After Refuse: what the refusal is to be stored as.
extern Failure OpenRefusal;

}  // namespace roundrobin
