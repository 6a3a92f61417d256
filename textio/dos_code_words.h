// The words for the failure codes DOS numbers, which Windows kept for the
// same failures: one list for both editions.
#pragma once

#include <stdint.h>

namespace roundrobin {

// The words for code; null for a code not in the list.
const char* dosCodeWords(uint16_t code);

}  // namespace roundrobin
