// Which file a handle is open on, for telling whether two handles, or a
// handle and a name, are one regular file.
#pragma once

#include <stdint.h>
#include <windows.h>

struct FileIdentity {
  uint64_t volume;  // 0 where the system does not know it
  uint64_t id[2];   // the file's index on its volume
  int64_t lastWrite;
  int64_t size;
};

// False for anything but a regular disk file: a device, a pipe or a folder,
// none of which a create truncates.
bool identifyFile(HANDLE handle, FileIdentity& identity);

bool isSameFile(const FileIdentity& one, const FileIdentity& other);
