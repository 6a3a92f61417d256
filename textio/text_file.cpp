#include "textio/text_file.h"

#include "textio/file_guard.h"
#include "textio/io_result.h"

namespace roundrobin {

namespace {

// The files in use: every open file.
TextFile* filesInUse = nullptr;

bool anotherOutputOn(const TextFile& file) {
  for (const TextFile* other = filesInUse; other != nullptr; other = other->nextOpen) {
    if (other != &file && other->mode == Output && other->handle == file.handle) return true;
  }
  return false;
}

// Kept up to date whenever a file opens or closes, rather than searched for at
// every line end.
void refreshSharing() {
  for (TextFile* file = filesInUse; file != nullptr; file = file->nextOpen) {
    file->sharesHandle = file->mode == Output && anotherOutputOn(*file);
  }
}

void linkOpen(TextFile& file) {
  file.nextOpen = filesInUse;
  filesInUse = &file;
  refreshSharing();
}

void unlinkOpen(TextFile& file) {
  for (TextFile** link = &filesInUse; *link != nullptr; link = &(*link)->nextOpen) {
    if (*link == &file) {
      *link = file.nextOpen;
      break;
    }
  }
  file.nextOpen = nullptr;
  file.sharesHandle = false;
  refreshSharing();
}

// Fixed storage: the answers are large beside a DOS program's stack.
FileFacts opened;

// Takes the handle of a successful request; false, with the failure stored,
// when it failed.
bool takeHandle(TextFile& file, ServiceResult result, FailedStep step) {
  if (result.failure.code != 0) {
    storeFailure(result.failure, step, file);
    return false;
  }
  file.handle = result.value;
  return true;
}

// Opens the named file (for a create, without truncating it), judges the
// handle, and only then truncates it, keeps it, or lets it go. False, with
// the failure stored, when the file is not open.
[[gnu::noinline]] bool openNamed(TextFile& file, uint16_t mode) {
  const FailedStep step = mode == Input ? FailedStep::Open : FailedStep::Create;
  if (file.nameTooLong) {  // refused here: no request is made
    storeFailure(platform().nameTooLong, step, file);
    return false;
  }
  bool made = false;
  ServiceResult result = mode == Input ? services().openReadOnly(file.name)
                                       : services().openForCreate(file.name, made);
  if (!takeHandle(file, result, step)) return false;
  services().whatHandleIs(file.handle, opened);
  OpenAction action = judgeOpen(opened, mode == Output, made, filesInUse);
  if (action == OpenAction::Truncate) {
    OpenRefusal = services().truncate(file.handle).failure;
    action = OpenRefusal.code == 0 ? OpenAction::Keep : OpenAction::Refuse;
  }
  if (action == OpenAction::Keep) return true;
  services().closeHandle(file.handle);  // shared or refused: this handle is let go
  if (action == OpenAction::ShareStandardOutput) {
    file.handle = StdOutputHandle;
    return true;
  }
  storeFailure(OpenRefusal, step, file);
  return false;
}

void open(TextFile& file, uint16_t mode) {
  if (file.mode == Input || file.mode == Output) {
    close(file);
  } else if (file.mode != Closed) {
    storeFailure(textLayerFailure(IoNotBound),
                 mode == Input ? FailedStep::Open : FailedStep::Create, file);
    return;
  }
  file.mode = mode;
  file.bufferPos = 0;
  file.bufferEnd = 0;
  file.handle = mode == Input ? StdInputHandle : StdOutputHandle;
  file.isDevice = false;
  file.lineFeedSkipped = false;
  if (file.name[0] != 0 && !openNamed(file, mode)) {
    file.mode = Closed;
    return;
  }
  if (mode == Output) {
    services().whatHandleIs(file.handle, opened);
    file.isDevice = opened.kind == FileKind::Device;
  }
  linkOpen(file);
}

}  // namespace

void bind(TextFile& file, ByteText name) {
  unlinkOpen(file);  // rebinding an open file drops it, unflushed
  file.handle = 0;
  file.mode = Closed;  // the buffer and the device are open's to set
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
    storeFailure(textLayerFailure(IoNotOpen), FailedStep::Close, file);
    return;
  }
  if (file.mode == Output) flushBuffer(file);
  // A standard handle is the parent's to close, but what was written through
  // it is the run's: handed over now, a failure there is a failed write.
  Failure failure = Failure{};
  FailedStep step = FailedStep::Close;
  if (file.handle >= platform().standardHandles) {
    failure = services().closeHandle(file.handle).failure;
  } else if (file.mode == Output) {
    failure = services().commit(file.handle).failure;
    step = FailedStep::Write;
  }
  if (failure.code != 0) storeFailure(failure, step, file);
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
    storeFailure(textLayerFailure(IoWriteIncomplete), FailedStep::Write, file);
  }
}

void clearFilesInUse() {
  filesInUse = nullptr;
}

}  // namespace roundrobin
