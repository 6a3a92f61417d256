// The rules that guard a file from a create: the roster is never truncated,
// standard output's file or stream is shared, standard error's file is
// refused, a name whose path cannot be walked is left to its create, and
// every fact that cannot be had counts as the answer that truncates nothing.
#pragma once

#include "textio/failure.h"
#include "textio/text_file.h"

enum class CreateAction : uint8_t {
  Create,
  ShareStandardOutput,  // write through standard output's handle, with no create
  Refuse,
};

// For a create of file's bound name, with the files open (or whose open for
// reading failed) listed from openFiles through nextOpen. For Refuse, why
// says what the refusal is to be stored as.
CreateAction judgeCreate(const TextFile& file, const TextFile* openFiles, Failure& why);
