#include "posix/posix_system.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/device_errors.h"
#include "textio/io_result.h"

namespace {

// The break: the signal handler only records it; the next system call, or one
// the signal interrupted, hands it to the hook, which never returns.
volatile sig_atomic_t breakPending = 0;
void (*breakHook)() = nullptr;
struct sigaction savedInterrupt;
struct sigaction savedBrokenPipe;
struct sigaction savedFileSizeLimit;

extern "C" void noteBreak(int) {
  breakPending = 1;
}

void actOnBreak() {
  if (breakPending == 0 || breakHook == nullptr) return;
  breakPending = 0;
  breakHook();
}

// Makes a system call, again when a signal interrupted it, unless that signal
// was the break.
template <typename Call>
auto systemCall(Call call) {
  for (;;) {
    actOnBreak();
    auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace

Failure posixFailure(int error, FailedStep step) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return textRuleFailure(IoWriteIncomplete);  // a full disk or a file-size limit
    case EROFS:
      return Failure{DeviceErrorBase + WriteProtected, CodeSource::Device};
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return Failure{DeviceErrorBase + DriveNotReady, CodeSource::Device};
    case EIO:
      if (step == FailedStep::Write)
        return Failure{DeviceErrorBase + WriteFault, CodeSource::Device};
      if (step == FailedStep::Read) return Failure{DeviceErrorBase + ReadFault, CodeSource::Device};
      return Failure{DeviceErrorBase + GeneralFailure, CodeSource::Device};
  }
  return Failure{static_cast<uint16_t>(error), CodeSource::System};
}

const PlatformDescription PosixPlatform = {
    "\n",
    StdErrorHandle + 1,
    Failure{ENAMETOOLONG, CodeSource::System},
    nullptr,
};

namespace {

ServiceResult failed(int error, FailedStep step) {
  return ServiceResult{0, posixFailure(error, step)};
}

// A folder opens, but is no file to read a roster from: its first read would
// fail, once the pairing file had been created.
int folderRefusal(int descriptor) {
  struct stat status;
  if (systemCall([&] { return fstat(descriptor, &status); }) != 0) return errno;
  return S_ISDIR(status.st_mode) ? EISDIR : 0;
}

// A create opens without truncating, so that a refused descriptor leaves the
// file as it was; a regular file is emptied here, once it is kept. A FIFO or
// a device has nothing to truncate.
int truncation(int descriptor) {
  struct stat status;
  if (systemCall([&] { return fstat(descriptor, &status); }) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return 0;
  return systemCall([&] { return ftruncate(descriptor, 0); }) == 0 ? 0 : errno;
}

}  // namespace

ServiceResult PosixSystem::openWith(const char* name, int flags, FailedStep step) {
  int descriptor = systemCall([=] { return ::open(name, flags | O_NOCTTY | O_CLOEXEC, 0666); });
  if (descriptor < 0) return failed(errno, step);
  int refusal = 0;
  if (descriptor > UINT16_MAX) {
    // A handle holds 16 bits: cut short, the number would be another
    // descriptor's, standard input's or output's among them.
    refusal = EMFILE;
  } else if (isOnStandIn(descriptor)) {
    // The stream's own name (/dev/stderr, /proc/self/fd/1) reached a closed
    // stream's stand-in: it names nothing, as the closed descriptor's would.
    refusal = ENOENT;
  } else {
    refusal = step == FailedStep::Open ? folderRefusal(descriptor) : truncation(descriptor);
  }
  if (refusal != 0) {
    ::close(descriptor);
    return failed(refusal, step);
  }
  return ServiceResult{static_cast<uint16_t>(descriptor), {}};
}

bool PosixSystem::isOnStandIn(int descriptor) {
  struct stat status;
  return standIns_ != 0 && fstat(descriptor, &status) == 0 && status.st_dev == standInDevice_ &&
         status.st_ino == standInInode_;
}

namespace {

// The descriptor moved past the standard numbers, or -1.
int pastStandardNumbers(int descriptor) {
  if (descriptor > StdErrorHandle) return descriptor;
  int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, StdErrorHandle + 1);
  ::close(descriptor);
  return moved;
}

}  // namespace

MissingStandIn PosixSystem::guardStandardHandles() {
  uint8_t closed = 0;
  int16_t first = -1;
  for (int descriptor = StdErrorHandle; descriptor >= 0; --descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    closed = static_cast<uint8_t>(closed | 1 << descriptor);
    first = static_cast<int16_t>(descriptor);
  }
  if (closed == 0) return MissingStandIn{-1, 0};
  // Standard input's stand-in is the pipe's write end, on which a read fails
  // with EBADF; the others' is its read end, on which a write does. Both
  // ends stay open past the standard numbers as well, so that a name which
  // reaches the pipe opens at once, either way, and is refused.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return MissingStandIn{first, static_cast<uint16_t>(errno)};
  const int reading = pastStandardNumbers(ends[0]);
  const int writing = pastStandardNumbers(ends[1]);
  struct stat status;
  if (reading < 0 || writing < 0 || fstat(reading, &status) != 0) {
    return MissingStandIn{first, static_cast<uint16_t>(errno)};
  }
  for (int descriptor = 0; descriptor <= StdErrorHandle; ++descriptor) {
    if ((closed >> descriptor & 1) == 0) continue;
    if (dup2(descriptor == StdInputHandle ? writing : reading, descriptor) != descriptor) {
      return MissingStandIn{static_cast<int16_t>(descriptor), static_cast<uint16_t>(errno)};
    }
  }
  standIns_ = closed;
  standInDevice_ = status.st_dev;
  standInInode_ = status.st_ino;
  return MissingStandIn{-1, 0};
}

ServiceResult PosixSystem::openReadOnly(const char* name) {
  return openWith(name, O_RDONLY, FailedStep::Open);
}

ServiceResult PosixSystem::create(const char* name) {
  return openWith(name, O_WRONLY | O_CREAT, FailedStep::Create);
}

ServiceResult PosixSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  ssize_t got = systemCall([=] { return ::read(handle, buffer, count); });
  if (got < 0) return failed(errno, FailedStep::Read);
  return ServiceResult{static_cast<uint16_t>(got), {}};
}

namespace {

// Takes up a transfer that did not go whole at the first request: one that a
// signal interrupted or cut short. Goes on until all of it is written or the
// system says why not.
[[gnu::noinline]] ServiceResult takeUpWrite(Handle handle, const uint8_t* bytes, uint16_t count,
                                            ssize_t put) {
  uint16_t done = 0;
  for (;;) {
    if (put < 0) {
      if (errno != EINTR) return ServiceResult{done, posixFailure(errno, FailedStep::Write)};
    } else if (put == 0) {
      return ServiceResult{done, {}};
    } else {
      done = static_cast<uint16_t>(done + put);
      if (done >= count) return ServiceResult{done, {}};
    }
    put = systemCall([=] { return ::write(handle, bytes + done, count - done); });
  }
}

}  // namespace

ServiceResult PosixSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  if (count == 0) return ServiceResult{0, {}};  // no request at all
  // The first request, as systemCall makes it; anything but a whole transfer
  // is taken up out of line.
  actOnBreak();
  ssize_t put = ::write(handle, bytes, count);
  if (put == count) return ServiceResult{count, {}};
  return takeUpWrite(handle, bytes, count, put);
}

ServiceResult PosixSystem::close(Handle handle) {
  actOnBreak();
  // Linux releases the descriptor even when close reports EINTR: never retry.
  if (::close(handle) < 0 && errno != EINTR) return failed(errno, FailedStep::Close);
  return ServiceResult{0, {}};
}

namespace {

void factsOf(const struct stat& status, FileFacts& facts) {
  facts = FileFacts{};
  // A block device counts as a regular file: a create would write over it.
  if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) {
    facts.kind = FileKind::Regular;
  } else if (S_ISCHR(status.st_mode)) {
    facts.kind = FileKind::Device;
  } else if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
    facts.kind = FileKind::Stream;
  } else if (S_ISDIR(status.st_mode)) {
    facts.kind = FileKind::Folder;
  } else {
    facts.kind = FileKind::Unknown;
  }
  // The same device and inode: any spelling, and hard links too.
  facts.identified = true;
  const uint64_t number[2] = {status.st_dev, status.st_ino};
  memcpy(facts.identity.bytes, number, sizeof number);
  facts.identity.volumeKnown = true;
}

void untold(FileKind kind, int error, FileFacts& facts) {
  facts = FileFacts{};
  facts.kind = kind;
  facts.failure = Failure{static_cast<uint16_t>(error), CodeSource::System};
}

}  // namespace

void PosixSystem::whatNameIs(ByteText name, FileFacts& facts) {
  static char path[PATH_MAX];
  if (name.length >= sizeof path) return untold(FileKind::Unwalkable, ENAMETOOLONG, facts);
  memcpy(path, name.bytes, name.length);
  path[name.length] = 0;
  struct stat status;
  if (systemCall([&] { return stat(path, &status); }) == 0) return factsOf(status, facts);
  if (errno == ENOENT || errno == ENOTDIR) {
    facts = FileFacts{};
  } else if (errno == EACCES || errno == ELOOP || errno == ENAMETOOLONG) {
    untold(FileKind::Unwalkable, errno, facts);
  } else {
    untold(FileKind::Unknown, errno, facts);
  }
}

void PosixSystem::whatHandleIs(Handle handle, FileFacts& facts) {
  if (isStandIn(handle)) {
    facts = FileFacts{};  // as the closed descriptor: nothing
    return;
  }
  struct stat status;
  if (systemCall([&] { return fstat(handle, &status); }) != 0) {
    return untold(FileKind::Unknown, errno, facts);
  }
  factsOf(status, facts);
}

const char* PosixSystem::describe(uint16_t code) {
  return strerror(code);
}

void PosixSystem::ignoreWriteSignals() {
  if (writeSignalsIgnored_) return;
  // A closed pipe, or a file-size limit, is then an ordinary write failure
  // (EPIPE, EFBIG), not a silent death that loses what is still buffered.
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, &savedBrokenPipe);
  sigaction(SIGXFSZ, &action, &savedFileSizeLimit);
  writeSignalsIgnored_ = true;
}

void PosixSystem::installHooks(void (*hook)()) {
  breakHook = hook;
  struct sigaction action = {};
  action.sa_handler = noteBreak;  // no SA_RESTART: a blocked call returns at once
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, nullptr, &savedInterrupt);
  // A break that the caller had set to be ignored, as for a background job, stays ignored.
  if (savedInterrupt.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
  ignoreWriteSignals();
}

void PosixSystem::restoreHooks() {
  actOnBreak();
  if (writeSignalsIgnored_) {
    sigaction(SIGXFSZ, &savedFileSizeLimit, nullptr);
    sigaction(SIGPIPE, &savedBrokenPipe, nullptr);
    writeSignalsIgnored_ = false;
  }
  sigaction(SIGINT, &savedInterrupt, nullptr);
  // A break that came just before the old handling was back still counts.
  actOnBreak();
  breakHook = nullptr;
}

void PosixSystem::terminate(uint8_t status) {
  _exit(status);
}
