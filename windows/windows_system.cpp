#include "windows/windows_system.h"

#include <windows.h>

#include "windows/file_identity.h"
#include "windows/win32_codes.h"
#include "windows/windows_break.h"

static_assert(win32::ErrorDiskFull == ERROR_DISK_FULL &&
              win32::ErrorGenFailure == ERROR_GEN_FAILURE &&
              win32::ErrorFilenameExcedRange == ERROR_FILENAME_EXCED_RANGE &&
              win32::ErrorPipeNotConnected == ERROR_PIPE_NOT_CONNECTED &&
              win32::ErrorMoreData == ERROR_MORE_DATA &&
              win32::ErrorOperationAborted == ERROR_OPERATION_ABORTED);

namespace {

// 0 to 2 the standard handles, then the tool's own files: the roster and the
// pairing file, with room to spare.
constexpr Handle HandleCount = 8;
HANDLE systemHandles[HandleCount] = {};

UINT savedErrorMode = 0;

// A call's outcome: its Win32 code, 0 on success.
struct CallResult {
  DWORD value;
  DWORD error;
};

// The code a call that failed left; never 0, which would read as success.
DWORD lastFailure() {
  DWORD error = GetLastError();
  return error != 0 ? error : win32::ErrorNoCodeLeft;
}

// A BOOL call's outcome, taken at once: value 1 on success.
CallResult outcome(BOOL ok) {
  return CallResult{ok ? 1u : 0u, ok ? 0 : lastFailure()};
}

// Makes a system call at a safe point for the break. The call gives back its
// value and, when it failed, the code it left.
template <typename Call>
CallResult systemCall(Call call) {
  beforeSystemCall();
  CallResult result = call();
  if (result.error == win32::ErrorOperationAborted) awaitBreakAfterCancel();
  afterSystemCall();
  return result;
}

ServiceResult failure(DWORD error, uint16_t done = 0) {
  return ServiceResult{done, windowsFailureCode(error)};
}

HANDLE systemHandle(Handle handle) {
  return handle < HandleCount ? systemHandles[handle] : nullptr;
}

// Puts a newly opened handle into the first free place of the table.
ServiceResult keep(HANDLE opened) {
  for (Handle handle = StdErrorHandle + 1; handle < HandleCount; ++handle) {
    if (systemHandles[handle] == nullptr) {
      systemHandles[handle] = opened;
      return ServiceResult{handle, 0};
    }
  }
  systemCall([=] { return outcome(CloseHandle(opened)); });
  return failure(win32::ErrorTooManyOpenFiles);
}

ServiceResult openWith(const char* name, DWORD access, DWORD share, DWORD disposition) {
  HANDLE opened = INVALID_HANDLE_VALUE;
  CallResult made = systemCall([&] {
    opened = CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return CallResult{0, opened == INVALID_HANDLE_VALUE ? lastFailure() : 0};
  });
  if (opened == INVALID_HANDLE_VALUE) return failure(made.error);
  return keep(opened);
}

DWORD fileType(HANDLE handle) {
  return systemCall([=] { return CallResult{GetFileType(handle), 0}; }).value;
}

bool identify(HANDLE handle, FileIdentity& identity) {
  return systemCall([&] { return CallResult{identifyFile(handle, identity), 0}; }).value != 0;
}

// One read, as the system answers it.
CallResult readOnce(HANDLE from, uint8_t* buffer, uint16_t count) {
  return systemCall([=] {
    DWORD delivered = 0;
    SetLastError(0);
    BOOL done = ReadFile(from, buffer, count, &delivered, nullptr);
    if (!done) {
      DWORD error = lastFailure();
      // The start of a message longer than count: the rest comes with the next read.
      return CallResult{delivered, error == win32::ErrorMoreData ? 0 : error};
    }
    // A console that a break interrupts hands back no bytes and this code.
    if (delivered == 0 && GetLastError() == win32::ErrorOperationAborted)
      return CallResult{0, win32::ErrorOperationAborted};
    return CallResult{delivered, 0};
  });
}

// A pipe of Windows' own ends only as its writer closes or disconnects it: a
// read of no bytes there is a message of no bytes, and more may follow. A
// Unix pipe that Wine hands over, or a socket, is FILE_TYPE_PIPE as well, but
// a read of no bytes is its end; this query fails on them.
bool isWindowsPipe(HANDLE handle) {
  return systemCall([=] {
           return outcome(GetNamedPipeInfo(handle, nullptr, nullptr, nullptr, nullptr));
         }).error == 0;
}

// A whole name, zero-terminated, as long as the system takes one.
char wholeName[32768];

// What a whole name stands for: a regular disk file (its identity filled in),
// something else (a device, a pipe, a folder), nothing at all, or what the
// lookup could not tell: a name too long for these calls still names a file.
enum class Named : uint8_t { Regular, Other, Missing, Failed };

bool leadsToNothing(DWORD error) {
  return error == win32::ErrorFileNotFound || error == win32::ErrorPathNotFound ||
         error == win32::ErrorInvalidDrive || error == win32::ErrorInvalidName;
}

// The name is opened with no access at all: this reads nothing, changes
// nothing, and works on a file that cannot be read, and on a folder too.
Named identifyNamed(ByteText name, FileIdentity& identity) {
  if (name.length >= sizeof wholeName) return Named::Failed;
  for (uint32_t at = 0; at < name.length; ++at) wholeName[at] = static_cast<char>(name.bytes[at]);
  wholeName[name.length] = 0;
  HANDLE named = INVALID_HANDLE_VALUE;
  CallResult made = systemCall([&] {
    named = CreateFileA(wholeName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return CallResult{0, named == INVALID_HANDLE_VALUE ? lastFailure() : 0};
  });
  if (named == INVALID_HANDLE_VALUE) {
    return leadsToNothing(made.error) ? Named::Missing : Named::Failed;
  }
  bool regular = identify(named, identity);
  systemCall([=] { return outcome(CloseHandle(named)); });
  return regular ? Named::Regular : Named::Other;
}

// The system's own words for a code without fixed ones, on one line.
const char* systemWords(DWORD code) {
  static char words[128];
  DWORD length = 0;
  systemCall([&] {
    length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
        nullptr, code, 0, words, sizeof words, nullptr);
    return CallResult{length, 0};
  });
  for (DWORD at = 0; at < length; ++at) {
    if (static_cast<uint8_t>(words[at]) < 0x20) words[at] = ' ';
  }
  // "The handle is invalid. " reads as "The handle is invalid" in the message.
  while (length > 0 && (words[length - 1] == ' ' || words[length - 1] == '.')) --length;
  if (length == 0) return nullptr;
  words[length] = 0;
  return words;
}

}  // namespace

void WindowsSystem::takeStandardHandles() {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (Handle handle = 0; handle <= StdErrorHandle; ++handle) {
    HANDLE given = GetStdHandle(which[handle]);
    SetLastError(0);
    // A null handle is the stand-in: every call on it fails with ERROR_INVALID_HANDLE.
    bool valid = given != INVALID_HANDLE_VALUE && given != nullptr &&
                 (GetFileType(given) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR);
    systemHandles[handle] = valid ? given : nullptr;
  }
}

ServiceResult WindowsSystem::openReadOnly(const char* name) {
  return openWith(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

ServiceResult WindowsSystem::create(const char* name) {
  return openWith(name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
}

ServiceResult WindowsSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  HANDLE from = systemHandle(handle);
  CallResult got = readOnce(from, buffer, count);
  while (got.error == 0 && got.value == 0 && count != 0 && isWindowsPipe(from)) {
    got = readOnce(from, buffer, count);
  }
  // A pipe whose writer has closed it, or disconnected it as a server ends a
  // session, or a handle at its end, is the end of the data.
  if (got.error == win32::ErrorBrokenPipe || got.error == win32::ErrorPipeNotConnected ||
      got.error == win32::ErrorHandleEof) {
    return ServiceResult{0, 0};
  }
  if (got.error != 0) return failure(got.error);
  return ServiceResult{static_cast<uint16_t>(got.value), 0};
}

ServiceResult WindowsSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  HANDLE to = systemHandle(handle);
  // A short count is taken up again, so that only a real failure ends the transfer.
  uint16_t done = 0;
  while (done < count) {
    CallResult put = systemCall([=] {
      DWORD written = 0;
      BOOL ok = WriteFile(to, bytes + done, count - done, &written, nullptr);
      return CallResult{written, ok ? 0 : lastFailure()};
    });
    done = static_cast<uint16_t>(done + put.value);
    if (put.error != 0) return failure(put.error, done);
    if (put.value == 0) break;
  }
  return ServiceResult{done, 0};
}

uint16_t WindowsSystem::close(Handle handle) {
  HANDLE open = systemHandle(handle);
  if (open == nullptr) return windowsFailureCode(win32::ErrorInvalidHandle);
  systemHandles[handle] = nullptr;
  CallResult closed = systemCall([=] { return outcome(CloseHandle(open)); });
  return closed.error == 0 ? 0 : windowsFailureCode(closed.error);
}

bool WindowsSystem::isCharacterDevice(Handle handle) {
  return fileType(systemHandle(handle)) == FILE_TYPE_CHAR;
}

// The same volume and file index: any spelling, short names and hard links too.
bool WindowsSystem::isSameRegularFile(ByteText name, ByteText otherName) {
  FileIdentity named;
  FileIdentity other;
  Named namedIs = identifyNamed(name, named);
  Named otherIs = identifyNamed(otherName, other);
  if (namedIs == Named::Missing || otherIs == Named::Missing) return false;
  if (namedIs == Named::Other || otherIs == Named::Other) return false;
  // A file that could not be looked up could be the other: the create that
  // asks is refused rather than truncate it unchecked.
  if (namedIs == Named::Failed || otherIs == Named::Failed) return true;
  return isSameFile(named, other);
}

// Only a disk file has an identity here: a pipe is never found the same.
SameFile WindowsSystem::sameFileOn(ByteText name, Handle handle) {
  FileIdentity named;
  FileIdentity open;
  bool same = identifyNamed(name, named) == Named::Regular &&
              identify(systemHandle(handle), open) && isSameFile(named, open);
  return same ? SameFile::Regular : SameFile::No;
}

uint16_t WindowsSystem::nameTooLongCode() {
  return windowsFailureCode(win32::ErrorFilenameExcedRange);
}

const char* WindowsSystem::describe(uint16_t code) {
  const char* words = windowsCodeWords(code);
  return words != nullptr ? words : systemWords(windowsSystemCode(code));
}

void WindowsSystem::installHooks(void (*breakHook)()) {
  // A failing device fails the call instead of stopping the run with a box;
  // the other modes the caller set are kept.
  savedErrorMode = GetErrorMode();
  SetErrorMode(savedErrorMode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  installBreakHandler(breakHook);
}

void WindowsSystem::restoreHooks() {
  SetErrorMode(savedErrorMode);
  removeBreakHandler();
}

// Ends every thread at once, whichever one ends the run: the watching thread
// may be ending it while the main thread still waits in a call. Under Wine an
// ExitProcess then now and again ended in SIGKILL instead of the status.
// Nothing is left to pass on: every transfer went to the system as it was made.
void WindowsSystem::terminate(uint8_t status) {
  TerminateProcess(GetCurrentProcess(), status);
  for (;;) Sleep(INFINITE);
}
