/*
 * Decides whether two sets of handle facts stand for one file: kind and identity rule pairs out
 * first, and the volume is looked at last.
 */
#include "textio/file_facts.h"

namespace roundrobin {

namespace {

bool sameBytes(const uint8_t* one, const uint8_t* other, uint16_t count) {
  for (uint16_t at = 0; at < count; ++at) {
    if (one[at] != other[at]) return false;
  }
  return true;
}

}  // namespace

FileMatch compareFiles(const FileFacts& one, const FileFacts& other) {
  // A question the system left unanswered: the file may be any.
  if (one.kind == FileKind::Unknown || other.kind == FileKind::Unknown) return FileMatch::Maybe;
  if (one.kind != other.kind || !one.identified || !other.identified) return FileMatch::Other;
  if (one.uncertain || other.uncertain) return FileMatch::Maybe;
  const FileIdentity& a = one.identity;
  const FileIdentity& b = other.identity;
  const uint16_t from = a.volumeLength;
  // The bytes past the volume go first, since a difference there proves another file whatever the
  // volumes say. With a volumeLength of 8, bytes 8 to 127 are compared.
  if (!sameBytes(a.bytes + from, b.bytes + from, IdentityLength - from)) return FileMatch::Other;
  if (!a.volumeKnown || !b.volumeKnown) {
    return sameBytes(a.check, b.check, IdentityCheckLength) ? FileMatch::Same : FileMatch::Other;
  }
  if (sameBytes(a.bytes, b.bytes, from)) return FileMatch::Same;
  return a.volumeMayDisagree || b.volumeMayDisagree ? FileMatch::Maybe : FileMatch::Other;
}

}  // namespace roundrobin
