#include "posix/posix_system.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

uint16_t posixFailureCode(int error, FailedStep step) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return IoWriteIncomplete;  // a full disk or a file-size limit, like a short write
    case EROFS:
      return DeviceErrorBase + WriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return DeviceErrorBase + DriveNotReady;
    case EIO:
      if (step == FailedStep::Write) return DeviceErrorBase + WriteFault;
      if (step == FailedStep::Read) return DeviceErrorBase + ReadFault;
      return DeviceErrorBase + GeneralFailure;
  }
  uint16_t code = static_cast<uint16_t>(error);
  if (isTextRuleCode(code) || isDeviceErrorCode(code)) return PosixSharedNumberOffset + code;
  return code;
}

namespace {

// Why a name that leads to a stand-in's file may not be opened, 0 when it
// may: through a link such as /proc/self/fd/2, which reopens whatever a
// descriptor holds, it leads to nothing, as the closed descriptor's name
// would. Only a lookup that refuses such links tells; where there is none,
// every name counts as one. A lookup with no descriptor or memory left for
// it fails the open as the system says.
int magicLinkRefusal(const char* name) {
#if defined(SYS_openat2) && defined(RESOLVE_NO_MAGICLINKS)
  struct open_how how = {};
  how.flags = O_PATH | O_CLOEXEC;  // looked up, neither read nor written
  how.resolve = RESOLVE_NO_MAGICLINKS;
  long found = systemCall([&] { return syscall(SYS_openat2, AT_FDCWD, name, &how, sizeof how); });
  if (found >= 0) {
    ::close(static_cast<int>(found));
    return 0;
  }
  if (errno == EMFILE || errno == ENFILE || errno == ENOMEM) return errno;
#else
  (void)name;
#endif
  return ENOENT;
}

}  // namespace

namespace {

// Why a descriptor just opened may not be used as it stands, 0 when it may.
// A folder opens, but is no file to read a roster from: its first read would
// fail, after the pairing file had been created.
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
  if (descriptor < 0) return ServiceResult{0, posixFailureCode(errno, step)};
  int refusal = 0;
  if (descriptor > UINT16_MAX) {
    // A handle holds 16 bits: cut short, the number would be another
    // descriptor's, standard input's or output's among them.
    refusal = EMFILE;
  } else if (isOnStandIn(descriptor)) {
    // /dev/stderr of a closed standard error would reopen its stand-in: the
    // lines would vanish, or the roster read empty, where the closed
    // descriptor's name leads to nothing.
    refusal = magicLinkRefusal(name);
  } else {
    refusal = step == FailedStep::Open ? folderRefusal(descriptor) : truncation(descriptor);
  }
  if (refusal != 0) {
    ::close(descriptor);
    return ServiceResult{0, posixFailureCode(refusal, step)};
  }
  return ServiceResult{static_cast<uint16_t>(descriptor), 0};
}

bool PosixSystem::isOnStandIn(int descriptor) {
  struct stat status;
  return standIns_ != 0 && fstat(descriptor, &status) == 0 && status.st_dev == standIn_.device &&
         status.st_ino == standIn_.inode && status.st_rdev == standIn_.special;
}

MissingStandIn PosixSystem::guardStandardHandles() {
  for (int descriptor = 0; descriptor <= StdErrorHandle; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is this one. Opened the other way round, it
    // refuses reads or writes with EBADF, as the closed descriptor did.
    int flags = (descriptor == StdInputHandle ? O_WRONLY : O_RDONLY) | O_NOCTTY;
    struct stat status;
    if (::open("/dev/null", flags) < 0 || fstat(descriptor, &status) != 0) {
      return MissingStandIn{static_cast<int16_t>(descriptor), static_cast<uint16_t>(errno)};
    }
    standIn_ = FileIdentity{status.st_dev, status.st_ino, status.st_rdev};
    standIns_ = static_cast<uint8_t>(standIns_ | 1 << descriptor);
  }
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
  if (got < 0) return ServiceResult{0, posixFailureCode(errno, FailedStep::Read)};
  return ServiceResult{static_cast<uint16_t>(got), 0};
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
      if (errno != EINTR) return ServiceResult{done, posixFailureCode(errno, FailedStep::Write)};
    } else if (put == 0) {
      return ServiceResult{done, 0};
    } else {
      done = static_cast<uint16_t>(done + put);
      if (done >= count) return ServiceResult{done, 0};
    }
    put = systemCall([=] { return ::write(handle, bytes + done, count - done); });
  }
}

}  // namespace

ServiceResult PosixSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  if (count == 0) return ServiceResult{0, 0};  // no request at all
  // The first request, as systemCall makes it; anything but a whole transfer
  // is taken up out of line.
  actOnBreak();
  ssize_t put = ::write(handle, bytes, count);
  if (put == count) return ServiceResult{count, 0};
  return takeUpWrite(handle, bytes, count, put);
}

uint16_t PosixSystem::close(Handle handle) {
  actOnBreak();
  // Linux releases the descriptor even when close reports EINTR: never retry.
  if (::close(handle) < 0 && errno != EINTR) return posixFailureCode(errno, FailedStep::Close);
  return 0;
}

bool PosixSystem::isCharacterDevice(Handle handle) {
  // A stand-in answers as the closed descriptor would have: the query fails.
  if (handle <= StdErrorHandle && (standIns_ >> handle & 1) != 0) return false;
  struct stat status;
  return systemCall([&] { return fstat(handle, &status); }) == 0 && S_ISCHR(status.st_mode);
}

bool PosixSystem::isStandardHandle(Handle handle) {
  return handle <= StdErrorHandle;
}

namespace {

enum class Lookup : uint8_t { Found, Missing, Barred, Failed };

// The status of the file that a whole name stands for, links followed:
// Missing when the name leads to nothing; Barred when its path cannot be
// walked (a folder that may not be searched, a loop of links, a part too
// long), which any other call on that name meets as well; Failed when the
// query failed for another reason, which leaves open what it stands for. A
// name as long as PATH_MAX names nothing on this system.
Lookup statusOfName(ByteText name, struct stat& status) {
  static char path[PATH_MAX];
  if (name.length >= sizeof path) return Lookup::Missing;
  memcpy(path, name.bytes, name.length);
  path[name.length] = 0;
  if (systemCall([&] { return stat(path, &status); }) == 0) return Lookup::Found;
  if (errno == ENOENT || errno == ENOTDIR) return Lookup::Missing;
  if (errno == EACCES || errno == ELOOP || errno == ENAMETOOLONG) return Lookup::Barred;
  return Lookup::Failed;
}

// The same device and inode: any spelling, and hard links too.
bool isSameRegularFile(const struct stat& one, const struct stat& other) {
  return S_ISREG(one.st_mode) && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

bool PosixSystem::isSameRegularFile(ByteText name, ByteText otherName) {
  struct stat named;
  struct stat other;
  Lookup namedLookup = statusOfName(name, named);
  Lookup otherLookup = statusOfName(otherName, other);
  if (namedLookup == Lookup::Missing || otherLookup == Lookup::Missing) return false;
  // The create of a barred name fails as the lookup did, and says why.
  if (namedLookup == Lookup::Barred) return false;
  if (namedLookup == Lookup::Found && !S_ISREG(named.st_mode)) return false;
  if (otherLookup == Lookup::Found && !S_ISREG(other.st_mode)) return false;
  // A file that could not be looked up could be the other: the create that
  // asks is refused rather than truncate it unchecked.
  if (namedLookup == Lookup::Failed || otherLookup != Lookup::Found) return true;
  return ::isSameRegularFile(named, other);
}

SameFile PosixSystem::sameFileOn(ByteText name, Handle handle) {
  struct stat named;
  struct stat open;
  if (statusOfName(name, named) != Lookup::Found ||
      systemCall([&] { return fstat(handle, &open); }) != 0 || named.st_dev != open.st_dev ||
      named.st_ino != open.st_ino) {
    return SameFile::No;
  }
  if (S_ISREG(named.st_mode)) return SameFile::Regular;
  // A pipe is reached by name through /proc's link, /dev/stdout among them.
  if (S_ISFIFO(named.st_mode) || S_ISSOCK(named.st_mode)) return SameFile::Stream;
  return SameFile::No;
}

uint16_t PosixSystem::nameTooLongCode() {
  return ENAMETOOLONG;
}

const char* PosixSystem::describe(uint16_t code) {
  return strerror(code >= PosixSharedNumberOffset ? code - PosixSharedNumberOffset : code);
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
