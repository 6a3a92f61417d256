#include "posix/posix_system.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/device_errors.h"
#include "textio/io_result.h"

using namespace roundrobin;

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

Failure posixFailure(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return textLayerFailure(IoWriteIncomplete);  // a full disk or a file-size limit
    case EROFS:
      return Failure{DeviceErrorBase + WriteProtected, CodeSource::Device};
    case ENODEV:
    case ENOMEDIUM:
      return Failure{DeviceErrorBase + DriveNotReady, CodeSource::Device};
  }
  return Failure{static_cast<uint16_t>(error), CodeSource::System};
}

const PlatformDescription PosixPlatform = {
    "\n",
    StdErrorHandle + 1,
    Failure{ENAMETOOLONG, CodeSource::System},
    Failure{ENOENT, CodeSource::System},
    Failure{EISDIR, CodeSource::System},
    nullptr,
};

namespace {

ServiceResult failed(int error) {
  return ServiceResult{0, posixFailure(error)};
}

// A handle holds 16 bits: cut short, a larger descriptor's number would be
// another's, standard input's or output's among them.
ServiceResult kept(int descriptor) {
  if (descriptor <= UINT16_MAX) return ServiceResult{static_cast<uint16_t>(descriptor), {}};
  close(descriptor);
  return failed(EMFILE);
}

}  // namespace

ServiceResult PosixSystem::openWith(const char* name, int flags) {
  int descriptor = systemCall([=] { return ::open(name, flags | O_NOCTTY | O_CLOEXEC, 0666); });
  if (descriptor >= 0) return kept(descriptor);
  return errno == ENXIO ? openOwnSocket(name) : failed(errno);
}

// A socket opens by no name (ENXIO). Reached by the name of one of the
// standard descriptors (/dev/stdout, /proc/self/fd/1), it is that
// descriptor's socket: the open gives a copy of the descriptor, as an open
// of the name gives for a pipe.
ServiceResult PosixSystem::openOwnSocket(const char* name) {
  struct stat named;
  struct stat own;
  if (systemCall([&] { return stat(name, &named); }) != 0 || !S_ISSOCK(named.st_mode)) {
    return failed(ENXIO);
  }
  for (int descriptor = 0; descriptor <= StdErrorHandle; ++descriptor) {
    if (isStandIn(static_cast<Handle>(descriptor))) continue;
    if (systemCall([&] { return fstat(descriptor, &own); }) != 0) return failed(errno);
    if (own.st_dev != named.st_dev || own.st_ino != named.st_ino) continue;
    int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, StdErrorHandle + 1);
    return copy < 0 ? failed(errno) : kept(copy);
  }
  return failed(ENXIO);
}

namespace {

// The descriptor moved past the standard numbers, or -1.
int pastStandardNumbers(int descriptor) {
  if (descriptor > StdErrorHandle) return descriptor;
  int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, StdErrorHandle + 1);
  close(descriptor);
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
  // A descriptor limit of three or less leaves no number past the standard
  // ones: F_DUPFD tells that as EINVAL, and the limit is what is wrong.
  if ((reading < 0 || writing < 0) && errno == EINVAL) errno = EMFILE;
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
  return openWith(name, O_RDONLY);
}

// An existing file is opened as it is; where there is none, the open that
// makes it must be the one that does, or another process made it meanwhile
// and it is opened as found, to be judged as any existing file.
ServiceResult PosixSystem::openForCreate(const char* name, bool& made) {
  made = false;
  ServiceResult opened = openWith(name, O_WRONLY);
  if (opened.failure.code != ENOENT || opened.failure.source != CodeSource::System) return opened;
  opened = openWith(name, O_WRONLY | O_CREAT | O_EXCL);
  made = opened.failure.code == 0;
  // EEXIST: a file appeared, or the name is a link to none (which O_CREAT
  // follows, as a shell's > does).
  if (opened.failure.code != EEXIST || opened.failure.source != CodeSource::System) return opened;
  return openWith(name, O_WRONLY | O_CREAT);
}

ServiceResult PosixSystem::truncate(Handle handle) {
  if (systemCall([=] { return ftruncate(handle, 0); }) == 0) return ServiceResult{0, {}};
  return failed(errno);
}

ServiceResult PosixSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  ssize_t got = systemCall([=] { return ::read(handle, buffer, count); });
  if (got < 0) return failed(errno);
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
      if (errno != EINTR) return ServiceResult{done, posixFailure(errno)};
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

ServiceResult PosixSystem::closeHandle(Handle handle) {
  actOnBreak();
  // Linux releases the descriptor even when close reports EINTR: never retry.
  if (close(handle) < 0 && errno != EINTR) return failed(errno);
  return ServiceResult{0, {}};
}

namespace {

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISBLK(mode)) return FileKind::Block;
  if (S_ISCHR(mode)) return FileKind::Device;
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FileKind::Stream;
  if (S_ISDIR(mode)) return FileKind::Folder;
  return FileKind::Unknown;
}

}  // namespace

void PosixSystem::factsOf(int queried, const struct stat& status, FileFacts& facts) {
  facts = FileFacts{};
  if (queried != 0) {
    facts.kind = FileKind::Unknown;
    facts.failure = Failure{static_cast<uint16_t>(errno), CodeSource::System};
    return;
  }
  facts.kind = kindOf(status.st_mode);
  // A name that reached the stand-ins' pipe (/dev/stderr, /proc/self/fd/1).
  if (standIns_ != 0 && status.st_dev == standInDevice_ && status.st_ino == standInInode_) {
    facts.kind = FileKind::StandIn;
  }
  // The same device and inode: any spelling, and hard links too.
  facts.identified = true;
  const uint64_t number[2] = {status.st_dev, status.st_ino};
  memcpy(facts.identity.bytes, number, sizeof number);
  facts.identity.volumeKnown = true;
}

void PosixSystem::whatHandleIs(Handle handle, FileFacts& facts) {
  if (isStandIn(handle)) {
    facts = FileFacts{};  // as the closed descriptor: nothing
    return;
  }
  struct stat status;
  factsOf(systemCall([&] { return fstat(handle, &status); }), status, facts);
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
