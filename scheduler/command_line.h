// The command-line words. A separator is any byte up to 20h; a word is a
// longest run of other bytes. There is no quoting.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"

namespace roundrobin {

// The text after the program's name, as the parts the system hands over,
// each zero-terminated; the parts stand joined by one separator each.
struct CommandTail {
  const char* const* parts;
  int partCount;
};

int16_t argumentCount(const CommandTail& tail);
// The k-th word (from 1), read in place; empty when there are fewer words.
ByteText argumentWord(const CommandTail& tail, int16_t k);

}  // namespace roundrobin
