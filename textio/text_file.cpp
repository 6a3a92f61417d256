#include "textio/text_file.h"

#include "textio/io_result.h"

namespace {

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
  refreshSharing();
}

// Creating a file that this process reads would truncate it before it is read.
bool isBeingRead(const TextFile& file) {
  for (const TextFile* other = openFiles; other != nullptr; other = other->nextOpen) {
    if (other->mode == Input && other->name[0] != 0 &&
        services().isSameFile(other->handle, other->name, file.name)) {
      return true;
    }
  }
  return false;
}

// Requests the open or the create; false, with the failure stored, when it fails.
bool requestOpen(TextFile& file, uint16_t mode) {
  FailedStep step = mode == Input ? FailedStep::Open : FailedStep::Create;
  if (file.nameTooLong) {
    storeFailure(services().nameTooLongCode(), step, true, file);
    return false;
  }
  if (mode == Output && isBeingRead(file)) {
    storeFailure(IoSameFile, step, false, file);
    return false;
  }
  ServiceResult opened =
      mode == Input ? services().openReadOnly(file.name) : services().create(file.name);
  if (opened.error != 0) {
    storeFailure(opened.error, step, true, file);
    return false;
  }
  file.handle = opened.value;
  return true;
}

void open(TextFile& file, uint16_t mode) {
  if (file.mode == Input || file.mode == Output) {
    close(file);
  } else if (file.mode != Closed) {
    storeFailure(IoNotBound, mode == Input ? FailedStep::Open : FailedStep::Create, false, file);
    return;
  }
  file.mode = mode;
  file.bufferPos = 0;
  file.bufferEnd = 0;
  file.handle = mode == Input ? StdInputHandle : StdOutputHandle;
  file.isDevice = false;
  if (file.name[0] != 0 && !requestOpen(file, mode)) {
    file.mode = Closed;
    return;
  }
  if (mode == Output) file.isDevice = services().isCharacterDevice(file.handle);
  linkOpen(file);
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
