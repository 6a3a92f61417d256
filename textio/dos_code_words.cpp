#include "textio/dos_code_words.h"

namespace roundrobin {

const char* dosCodeWords(uint16_t code) {
  // Each code's byte, then its words: a list scanned in fewer bytes than a
  // switch, which the DOS edition has to count.
  static const char words[] =
      "\1invalid function\0"
      "\2file not found\0"
      "\3path not found\0"
      "\4too many open files\0"
      "\5access denied\0"
      "\6invalid handle\0"
      "\10not enough memory\0"
      "\14invalid access code\0"
      "\17invalid drive\0";
  for (const char* at = words; *at != 0;) {
    if (static_cast<uint8_t>(*at) == code) return at + 1;
    while (*at++ != 0) {
    }
  }
  return nullptr;
}

}  // namespace roundrobin
