#include "textio/create_guard.h"

#include "textio/io_result.h"
#include "textio/system_services.h"

namespace {

// Fixed storage: the answers are large beside a DOS program's stack.
FileFacts named;
FileFacts other;

constexpr CreateAction MayCreate = CreateAction::Create;
constexpr CreateAction SharesOutput = CreateAction::ShareStandardOutput;

// Why the create is refused, for the caller to store.
Failure refusal;

CreateAction refuse(Failure why) {
  refusal = why;
  return CreateAction::Refuse;
}

CreateAction refuse(uint16_t textRuleCode) {
  return refuse(textRuleFailure(textRuleCode));
}

bool isUntold(const FileFacts& facts) {
  return facts.kind == FileKind::Unknown || facts.kind == FileKind::Unwalkable;
}

// A regular file read under a name, or one that may be: it is read before
// the pairing file is written, so the create must not truncate it.
CreateAction againstReaders(const TextFile* openFiles) {
  for (const TextFile* reader = openFiles; reader != nullptr; reader = reader->nextOpen) {
    if (!reader->guardsName) continue;
    services().whatNameIs(reader->boundName, other);
    if (isSameFile(named, other)) return refuse(IoSameFile);
    if (isUntold(other)) return refuse(IoMaybeBeingRead);
  }
  return MayCreate;
}

// A second handle on standard output's file would truncate it, and on its
// pipe or socket would cut into its lines with 128-byte blocks: the two
// share handle 1. Standard error's file would be emptied of what it was
// given to keep, and the messages land among the pairing lines.
CreateAction againstStandardHandles() {
  services().whatHandleIs(StdOutputHandle, other);
  if (isSameFile(named, other)) return SharesOutput;
  if (named.kind != FileKind::Regular) return MayCreate;  // a stream is never truncated
  if (other.kind == FileKind::Unknown) return refuse(IoMaybeStandardOutput);
  services().whatHandleIs(StdErrorHandle, other);
  if (isSameFile(named, other)) return refuse(IoStandardErrorFile);
  if (other.kind == FileKind::Unknown) return refuse(IoMaybeStandardError);
  return MayCreate;
}

// Whether a create of file's name may go on, and when not, why (refusal).
CreateAction judgeName(const TextFile& file, const TextFile* openFiles) {
  services().whatNameIs(file.boundName, named);
  switch (named.kind) {
    case FileKind::Nothing:     // a new file truncates nothing
    case FileKind::Unwalkable:  // the create fails as the lookup did, and says why
    case FileKind::Device:      // a device is never truncated
    case FileKind::Folder:      // the create fails
      return MayCreate;
    case FileKind::Unknown:  // it could be any file: the system's words say why
      return named.failure.code != 0 ? refuse(named.failure) : refuse(IoMaybeBeingRead);
    case FileKind::Regular:
      if (againstReaders(openFiles) == CreateAction::Refuse) return CreateAction::Refuse;
      return againstStandardHandles();
    case FileKind::Stream:
      return againstStandardHandles();
  }
  return refuse(IoMaybeBeingRead);
}

}  // namespace

CreateAction judgeCreate(const TextFile& file, const TextFile* openFiles, Failure& why) {
  const CreateAction action = judgeName(file, openFiles);
  why = refusal;
  return action;
}
