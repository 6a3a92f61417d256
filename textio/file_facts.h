// What a name, or a handle, stands for, as the system tells it: the facts
// the rules that guard a file are decided on (create_guard.h).
#pragma once

#include <stdint.h>

#include "textio/failure.h"

enum class FileKind : uint8_t {
  Nothing,     // no file: a name that leads nowhere, a handle that is closed
  Unwalkable,  // a path that cannot be walked: a folder that may not be
               // searched, a loop of links, a name too long for the system
  Unknown,     // the query failed otherwise: it could stand for anything
  Regular,     // a regular file, which a create truncates
  Device,      // a character device
  Stream,      // a pipe, a FIFO or a socket
  Folder,
};

constexpr uint16_t IdentityLength = 128;
constexpr uint16_t IdentityCheckLength = 16;

// What two answers are compared by to tell one file.
struct FileIdentity {
  // What the system tells a file by, as its bytes, zero past what it fills:
  // device and inode, volume and file index, or DOS's full name.
  uint8_t bytes[IdentityLength];
  // Where a handle tells no volume (Windows' standard handles under Wine),
  // the first volumeLength bytes are left out, and check (the last write and
  // the size) must match in their place.
  bool volumeKnown;
  uint8_t volumeLength;
  uint8_t check[IdentityCheckLength];
};

struct FileFacts {
  FileKind kind;
  bool identified;  // identity holds: false where the system keeps none (a DOS handle)
  FileIdentity identity;
  Failure failure;  // for Unknown and Unwalkable: what the query met
};

// Whether two answers stand for one file: the same kind, both identified,
// and the same identity.
bool isSameFile(const FileFacts& one, const FileFacts& other);
