#include "textio/posix_system.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/io_result.h"

namespace {

// The code a failing call stores: a full disk or a file-size limit reads as
// an incomplete write, every other errno as itself.
uint16_t failureCode(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return IoWriteIncomplete;
  return static_cast<uint16_t>(error);
}

// A call interrupted by a signal is made again.
bool interrupted(long result) {
  return result < 0 && errno == EINTR;
}

ServiceResult opened(int descriptor) {
  if (descriptor < 0) return ServiceResult{0, failureCode(errno)};
  return ServiceResult{static_cast<uint16_t>(descriptor), 0};
}

ServiceResult openWith(const char* name, int flags) {
  int descriptor;
  do {
    descriptor = ::open(name, flags | O_NOCTTY | O_CLOEXEC, 0666);
  } while (interrupted(descriptor));
  return opened(descriptor);
}

}  // namespace

ServiceResult PosixSystem::openReadOnly(const char* name) {
  return openWith(name, O_RDONLY);
}

ServiceResult PosixSystem::create(const char* name) {
  return openWith(name, O_WRONLY | O_CREAT | O_TRUNC);
}

ServiceResult PosixSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  ssize_t got;
  do {
    got = ::read(handle, buffer, count);
  } while (interrupted(got));
  if (got < 0) return ServiceResult{0, failureCode(errno)};
  return ServiceResult{static_cast<uint16_t>(got), 0};
}

ServiceResult PosixSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  // A short count is taken up again, so that only a real failure ends the transfer.
  uint16_t done = 0;
  while (done < count) {
    ssize_t put = ::write(handle, bytes + done, count - done);
    if (interrupted(put)) continue;
    if (put < 0) return ServiceResult{done, failureCode(errno)};
    if (put == 0) break;
    done = static_cast<uint16_t>(done + put);
  }
  return ServiceResult{done, 0};
}

uint16_t PosixSystem::close(Handle handle) {
  // Linux releases the descriptor even when close reports EINTR: never retry.
  if (::close(handle) < 0 && errno != EINTR) return failureCode(errno);
  return 0;
}

bool PosixSystem::isCharacterDevice(Handle handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

bool PosixSystem::isStandardHandle(Handle handle) {
  return handle <= StdErrorHandle;
}

bool PosixSystem::isSameFile(Handle handle, const char* name) {
  struct stat open;
  struct stat named;
  if (fstat(handle, &open) != 0 || stat(name, &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

uint16_t PosixSystem::nameTooLongCode() {
  return ENAMETOOLONG;
}

const char* PosixSystem::describe(uint16_t code) {
  if (code == IoWriteIncomplete) return "disk full";
  return strerror(code);
}

void PosixSystem::installBreakHook(void (*)()) {}

void PosixSystem::restoreBreakHandling() {}

void PosixSystem::terminate(uint8_t status) {
  _exit(status);
}
