/*
 * Decides whether two answers stand for one file by comparing identity bytes, with write time and
 * size standing in for a missing volume.
 */
#include "textio/file_facts.h"

namespace {

bool sameBytes(const uint8_t* one, const uint8_t* other, uint16_t count) {
  for (uint16_t at = 0; at < count; ++at) {
    if (one[at] != other[at]) return false;
  }
  return true;
}

}  // namespace

bool isSameFile(const FileFacts& one, const FileFacts& other) {
  if (one.kind != other.kind || !one.identified || !other.identified) return false;
  const FileIdentity& a = one.identity;
  const FileIdentity& b = other.identity;
  // One unknown volume is enough: with a volumeLength of 8, bytes 8 to 127 are compared.
  const uint16_t from = a.volumeKnown && b.volumeKnown ? 0 : a.volumeLength;
  if (!sameBytes(a.bytes + from, b.bytes + from, IdentityLength - from)) return false;
  return from == 0 || sameBytes(a.check, b.check, IdentityCheckLength);
}
