#include "textio/file_guard.h"

#include "textio/io_result.h"
#include "textio/system_services.h"

namespace roundrobin {

Failure OpenRefusal;

namespace {

// Fixed storage: the answers are large beside a DOS program's stack.
FileFacts other;

OpenAction refuse(Failure why) {
  OpenRefusal = why;
  return OpenAction::Refuse;
}

OpenAction refuse(uint16_t textLayerCode) {
  return refuse(textLayerFailure(textLayerCode));
}

// A query that failed leaves its code; one that said nothing leaves none.
Failure unanswered(const FileFacts& facts, uint16_t textLayerCode) {
  return facts.failure.code != 0 ? facts.failure : textLayerFailure(textLayerCode);
}

// Keep when the file on handle is another; a refusal with sameCode when it
// is the same, with maybeCode when it may be.
OpenAction against(const FileFacts& opened, Handle handle, uint16_t sameCode, uint16_t maybeCode) {
  services().whatHandleIs(handle, other);
  switch (compareFiles(opened, other)) {
    case FileMatch::Same:
      return refuse(sameCode);
    case FileMatch::Maybe:
      return refuse(maybeCode);
    case FileMatch::Other:
      break;
  }
  return OpenAction::Keep;
}

// A file read under a name is read before the pairing file is written, so
// the create must not truncate it, nor what may be it. A pipe or FIFO read
// under a name is held open by the run, its only reader: what was written
// into it would be lost.
OpenAction againstReaders(const FileFacts& opened, const TextFile* filesInUse) {
  for (const TextFile* reader = filesInUse; reader != nullptr; reader = reader->nextOpen) {
    if (reader->mode != Input || reader->name[0] == 0) continue;
    if (against(opened, reader->handle, IoSameFile, IoMaybeBeingRead) == OpenAction::Refuse) {
      return OpenAction::Refuse;
    }
  }
  return OpenAction::Keep;
}

// A second handle on standard output's file would truncate it, and on its
// pipe or socket would cut into its lines with 128-byte blocks: the two
// share handle 1. Standard error's file would be emptied of what it was
// given to keep, and the messages land among the pairing lines.
OpenAction againstStandardHandles(const FileFacts& opened) {
  services().whatHandleIs(StdOutputHandle, other);
  const FileMatch output = compareFiles(opened, other);
  if (output == FileMatch::Same) return OpenAction::ShareStandardOutput;
  if (opened.kind == FileKind::Stream) return OpenAction::Keep;  // a stream is never truncated
  if (output == FileMatch::Maybe) return refuse(IoMaybeStandardOutput);
  return against(opened, StdErrorHandle, IoStandardErrorFile, IoMaybeStandardError);
}

// A file that may hold what the run must keep, or a stream that may be read
// by the run alone.
OpenAction judgeFile(const FileFacts& opened, const TextFile* filesInUse) {
  if (againstReaders(opened, filesInUse) == OpenAction::Refuse) return OpenAction::Refuse;
  OpenAction action = againstStandardHandles(opened);
  // Only a regular file is emptied: a block device keeps what it holds.
  if (action == OpenAction::Keep && opened.kind == FileKind::Regular) {
    return OpenAction::Truncate;
  }
  return action;
}

}  // namespace

OpenAction judgeOpen(const FileFacts& opened, bool forWriting, bool made,
                     const TextFile* filesInUse) {
  // A file this open made is none of the files in use, and holds nothing.
  if (made) return OpenAction::Keep;
  switch (opened.kind) {
    case FileKind::Nothing:
    case FileKind::Unknown:  // it could be any file: the system's words say why
      return refuse(unanswered(opened, IoMaybeBeingRead));
    case FileKind::Folder:  // no file to read, nor one to write
      return refuse(platform().isFolder);
    case FileKind::StandIn:  // it names nothing, as the closed stream's name would
      return refuse(platform().namesNothing);
    case FileKind::Device:  // a device is never truncated
      return OpenAction::Keep;
    case FileKind::Stream:
    case FileKind::Regular:
    case FileKind::Block:
      break;
  }
  if (!forWriting) return OpenAction::Keep;
  return judgeFile(opened, filesInUse);
}

}  // namespace roundrobin
