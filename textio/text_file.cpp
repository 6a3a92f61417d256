#include "textio/text_file.h"

#include "textio/io_result.h"

namespace {

// The files in use: every open file, and every file whose open for reading
// failed, which still guards its name.
TextFile* openFiles = nullptr;

bool anotherOutputOn(const TextFile& file) {
  for (const TextFile* other = openFiles; other != nullptr; other = other->nextOpen) {
    if (other != &file && other->mode == Output && other->handle == file.handle) return true;
  }
  return false;
}

// Kept up to date whenever a file opens or closes, rather than searched for at
// every line end.
void refreshSharing() {
  for (TextFile* file = openFiles; file != nullptr; file = file->nextOpen) {
    file->sharesHandle = file->mode == Output && anotherOutputOn(*file);
  }
}

void linkOpen(TextFile& file) {
  file.nextOpen = openFiles;
  openFiles = &file;
  refreshSharing();
}

void unlinkOpen(TextFile& file) {
  for (TextFile** link = &openFiles; *link != nullptr; link = &(*link)->nextOpen) {
    if (*link == &file) {
      *link = file.nextOpen;
      break;
    }
  }
  file.nextOpen = nullptr;
  file.sharesHandle = false;
  file.guardsName = false;
  refreshSharing();
}

// Creating a file that this process reads, or tried to read, would truncate
// it before it is read.
bool isBeingRead(const TextFile& file) {
  for (const TextFile* other = openFiles; other != nullptr; other = other->nextOpen) {
    if (other->guardsName && services().isSameRegularFile(file.boundName, other->boundName)) {
      return true;
    }
  }
  return false;
}

// Takes the handle of a successful request; false, with the failure stored,
// when it failed.
bool takeHandle(TextFile& file, ServiceResult opened, FailedStep step) {
  if (opened.error != 0) {
    storeFailure(opened.error, step, true, file);
    return false;
  }
  file.handle = opened.value;
  return true;
}

// Opens or creates the named file; false, with the failure stored, when that fails.
bool openNamed(TextFile& file, uint16_t mode) {
  FailedStep step = mode == Input ? FailedStep::Open : FailedStep::Create;
  if (file.nameTooLong) {  // refused here: no request is made
    storeFailure(services().nameTooLongCode(), step, false, file);
    return false;
  }
  if (mode == Input) return takeHandle(file, services().openReadOnly(file.name), step);
  if (isBeingRead(file)) {
    storeFailure(IoSameFile, step, false, file);
    return false;
  }
  // A second handle on the file or pipe that standard output writes would
  // truncate it, or cut into its lines with 128-byte blocks: the two share
  // handle 1.
  if (services().sameFileOn(file.boundName, StdOutputHandle) != SameFile::No) {
    file.handle = StdOutputHandle;
    return true;
  }
  // The create would empty what standard error was given to keep, and the
  // messages would land among the pairing lines.
  if (services().sameFileOn(file.boundName, StdErrorHandle) == SameFile::Regular) {
    storeFailure(IoStandardErrorFile, step, false, file);
    return false;
  }
  return takeHandle(file, services().create(file.name), step);
}

void open(TextFile& file, uint16_t mode) {
  if (file.mode == Input || file.mode == Output) {
    close(file);
  } else if (file.mode != Closed) {
    storeFailure(IoNotBound, mode == Input ? FailedStep::Open : FailedStep::Create, false, file);
    return;
  }
  unlinkOpen(file);  // the guard of an earlier failed open ends here
  file.mode = mode;
  file.bufferPos = 0;
  file.bufferEnd = 0;
  file.handle = mode == Input ? StdInputHandle : StdOutputHandle;
  file.isDevice = false;
  file.lineFeedSkipped = false;
  // A file read under a name guards it, whether or not the open succeeds.
  file.guardsName = mode == Input && file.name[0] != 0;
  bool opened = file.name[0] == 0 || openNamed(file, mode);
  if (!opened) {
    file.mode = Closed;
  } else if (mode == Output) {
    file.isDevice = services().isCharacterDevice(file.handle);
  }
  if (opened || file.guardsName) linkOpen(file);
}

}  // namespace

void bind(TextFile& file, ByteText name) {
  unlinkOpen(file);  // rebinding an open file drops it, unflushed
  file.handle = 0;
  file.mode = Closed;
  file.bufferPos = 0;
  file.bufferEnd = 0;
  file.isDevice = false;
  uint32_t length = 0;
  while (length < name.length && name.bytes[length] != 0) ++length;
  file.boundName = ByteText{name.bytes, length};
  file.nameTooLong = length > MaxFileNameLength;
  if (file.nameTooLong) length = MaxFileNameLength;
  copyBytes(reinterpret_cast<uint8_t*>(file.name), name.bytes, length);
  file.name[length] = 0;
}

void openForReading(TextFile& file) {
  open(file, Input);
}

void openForWriting(TextFile& file) {
  open(file, Output);
}

void close(TextFile& file) {
  if (file.mode != Input && file.mode != Output) {
    storeFailure(IoNotOpen, FailedStep::Close, false, file);
    unlinkOpen(file);  // a failed open's guard ends with it
    return;
  }
  if (file.mode == Output) flushBuffer(file);
  if (!services().isStandardHandle(file.handle)) {
    uint16_t error = services().close(file.handle);
    if (error != 0) storeFailure(error, FailedStep::Close, true, file);
  }
  file.mode = Closed;
  unlinkOpen(file);
}

void fillBuffer(TextFile& file) {
  ServiceResult got = services().read(file.handle, file.buffer, TextBufferSize);
  file.bufferPos = 0;
  file.bufferEnd = got.error == 0 ? got.value : 0;
  if (got.error != 0) storeFailure(got.error, FailedStep::Read, true, file);
}

void flushBuffer(TextFile& file) {
  // Empty before the transfer: a transfer cut short by a break is never repeated.
  uint16_t count = file.bufferPos;
  file.bufferPos = 0;
  ServiceResult put = services().write(file.handle, file.buffer, count);
  if (put.error != 0) {
    storeFailure(put.error, FailedStep::Write, true, file);
  } else if (!file.isDevice && put.value < count) {
    storeFailure(IoWriteIncomplete, FailedStep::Write, false, file);
  }
}

void clearOpenFiles() {
  openFiles = nullptr;
}
