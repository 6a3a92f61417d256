// What a handle stands for, as the system tells it: the facts the rules
// that guard a file are decided on (file_guard.h).
#pragma once

#include <stdint.h>

#include "textio/failure.h"

namespace roundrobin {

enum class FileKind : uint8_t {
  Nothing,  // a handle that is closed
  Unknown,  // the query failed: it could stand for anything
  Regular,  // a regular file, which a create truncates
  Block,    // a block device: a create would write over it, and truncates nothing
  Device,   // a character device
  Stream,   // a pipe, a FIFO or a socket
  Folder,
  StandIn,  // the tool's own stand-in for a closed standard handle, reached by a name
};

constexpr uint16_t IdentityLength = 128;
constexpr uint16_t IdentityCheckLength = 16;

// What two answers are compared by to tell one file.
struct FileIdentity {
  // What the system tells a file by, as its bytes, zero past what it fills:
  // device and inode, volume and file index, or DOS's full name. The first
  // volumeLength bytes are the volume.
  uint8_t bytes[IdentityLength];
  // Where a handle tells no volume (Windows' standard handles under Wine),
  // the volume is left out, and check (the last write and the size) must
  // match in its place.
  bool volumeKnown;
  uint8_t volumeLength;
  // The same file may show another volume through another handle (Windows
  // under Wine: each drive letter has its own serial), so a volume that
  // differs proves no other file.
  bool volumeMayDisagree;
  uint8_t check[IdentityCheckLength];
};

struct FileFacts {
  FileKind kind;
  bool identified;  // identity holds: false where the system keeps none (a DOS handle)
  // The system keeps an identity, but could not tell this one: the file may
  // be any other of its kind (a DOS 2 name that the tool cannot spell as
  // DOS does).
  bool uncertain;
  FileIdentity identity;
  Failure failure;  // for Unknown: what the query met, code 0 when it said nothing
};

enum class FileMatch : uint8_t {
  Other,  // another file, or one the system keeps no identity for
  Same,
  Maybe,  // an answer or an identity not told, or the same index on a volume that may be the same
};

// Whether two answers stand for one file: the same kind, both identified,
// and the same identity; maybe, where an answer could not be had.
FileMatch compareFiles(const FileFacts& one, const FileFacts& other);

}  // namespace roundrobin
