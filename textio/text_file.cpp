#include "textio/text_file.h"

#include "textio/create_guard.h"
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

// Takes the handle of a successful request; false, with the failure stored,
// when it failed.
bool takeHandle(TextFile& file, ServiceResult opened, FailedStep step) {
  if (opened.failure.code != 0) {
    storeFailure(opened.failure, step, file);
    return false;
  }
  file.handle = opened.value;
  return true;
}

// Opens or creates the named file; false, with the failure stored, when that fails.
bool openNamed(TextFile& file, uint16_t mode) {
  FailedStep step = mode == Input ? FailedStep::Open : FailedStep::Create;
  if (file.nameTooLong) {  // refused here: no request is made
    storeFailure(platform().nameTooLong, step, file);
    return false;
  }
  if (mode == Input) return takeHandle(file, services().openReadOnly(file.name), step);
  Failure refusal;
  switch (judgeCreate(file, openFiles, refusal)) {
    case CreateAction::Create:
      return takeHandle(file, services().create(file.name), step);
    case CreateAction::ShareStandardOutput:
      file.handle = StdOutputHandle;
      return true;
    case CreateAction::Refuse:
      break;
  }
  storeFailure(refusal, step, file);
  return false;
}

void open(TextFile& file, uint16_t mode) {
  if (file.mode == Input || file.mode == Output) {
    close(file);
  } else if (file.mode != Closed) {
    storeFailure(textRuleFailure(IoNotBound), mode == Input ? FailedStep::Open : FailedStep::Create,
                 file);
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
    static FileFacts output;  // fixed storage: it is large beside a DOS program's stack
    services().whatHandleIs(file.handle, output);
    file.isDevice = output.kind == FileKind::Device;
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
    storeFailure(textRuleFailure(IoNotOpen), FailedStep::Close, file);
    unlinkOpen(file);  // a failed open's guard ends with it
    return;
  }
  if (file.mode == Output) flushBuffer(file);
  if (file.handle >= platform().standardHandles) {
    ServiceResult closed = services().close(file.handle);
    if (closed.failure.code != 0) storeFailure(closed.failure, FailedStep::Close, file);
  }
  file.mode = Closed;
  unlinkOpen(file);
}

void fillBuffer(TextFile& file) {
  ServiceResult got = services().read(file.handle, file.buffer, TextBufferSize);
  file.bufferPos = 0;
  file.bufferEnd = got.failure.code == 0 ? got.value : 0;
  if (got.failure.code != 0) storeFailure(got.failure, FailedStep::Read, file);
}

void flushBuffer(TextFile& file) {
  // Empty before the transfer: a transfer cut short by a break is never repeated.
  uint16_t count = file.bufferPos;
  file.bufferPos = 0;
  ServiceResult put = services().write(file.handle, file.buffer, count);
  if (put.failure.code != 0) {
    storeFailure(put.failure, FailedStep::Write, file);
  } else if (!file.isDevice && put.value < count) {
    storeFailure(textRuleFailure(IoWriteIncomplete), FailedStep::Write, file);
  }
}

void clearOpenFiles() {
  openFiles = nullptr;
}
