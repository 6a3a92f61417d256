#include "windows/windows_system.h"

#include <windows.h>

#include "windows/handle_facts.h"
#include "windows/win32_codes.h"
#include "windows/windows_break.h"

using namespace roundrobin;

static_assert(win32::ErrorDiskFull == ERROR_DISK_FULL &&
              win32::ErrorGenFailure == ERROR_GEN_FAILURE &&
              win32::ErrorFilenameExcedRange == ERROR_FILENAME_EXCED_RANGE &&
              win32::ErrorPipeNotConnected == ERROR_PIPE_NOT_CONNECTED &&
              win32::ErrorMoreData == ERROR_MORE_DATA &&
              win32::ErrorOperationAborted == ERROR_OPERATION_ABORTED &&
              win32::ErrorFileExists == ERROR_FILE_EXISTS);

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
  return ServiceResult{done, windowsFailure(error)};
}

HANDLE systemHandle(Handle handle) {
  return handle < HandleCount ? systemHandles[handle] : nullptr;
}

// Puts a newly opened handle into the first free place of the table.
ServiceResult keep(HANDLE opened) {
  for (Handle handle = StdErrorHandle + 1; handle < HandleCount; ++handle) {
    if (systemHandles[handle] == nullptr) {
      systemHandles[handle] = opened;
      return ServiceResult{handle, {}};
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

const PlatformDescription WindowsPlatform = {
    "\r\n",
    StdErrorHandle + 1,
    Failure{win32::ErrorFilenameExcedRange, CodeSource::System},
    Failure{win32::ErrorFileNotFound, CodeSource::System},
    Failure{win32::ErrorAccessDenied, CodeSource::System},
    "/?",
};

MissingStandIn WindowsSystem::guardStandardHandles() {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (Handle handle = 0; handle <= StdErrorHandle; ++handle) {
    HANDLE given = GetStdHandle(which[handle]);
    SetLastError(0);
    // A null handle is the stand-in: every call on it fails with ERROR_INVALID_HANDLE.
    bool valid = given != INVALID_HANDLE_VALUE && given != nullptr &&
                 (GetFileType(given) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR);
    systemHandles[handle] = valid ? given : nullptr;
  }
  return MissingStandIn{-1, 0};
}

ServiceResult WindowsSystem::openReadOnly(const char* name) {
  return openWith(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

// An existing file is opened as it is; where there is none, the open that
// makes it must be the one that does, or another process made it meanwhile
// and it is opened as found, to be judged as any existing file. A device or
// a pipe is opened as existing, as a client of a pipe must be. Writers are
// shared with: standard output's or standard error's file, which a shell
// holds open for writing, must be opened to be judged.
ServiceResult WindowsSystem::openForCreate(const char* name, bool& made) {
  constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  made = false;
  ServiceResult opened = openWith(name, GENERIC_WRITE, share, OPEN_EXISTING);
  if (opened.failure.code != win32::ErrorFileNotFound) return opened;
  opened = openWith(name, GENERIC_WRITE, share, CREATE_NEW);
  made = opened.failure.code == 0;
  if (opened.failure.code != win32::ErrorFileExists) return opened;
  return openWith(name, GENERIC_WRITE, share, OPEN_ALWAYS);
}

// The handle stands at the file's start: its end is put there.
ServiceResult WindowsSystem::truncate(Handle handle) {
  HANDLE open = systemHandle(handle);
  CallResult cut = systemCall([=] { return outcome(SetEndOfFile(open)); });
  return cut.error == 0 ? ServiceResult{0, {}} : failure(cut.error);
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
    return ServiceResult{0, {}};
  }
  if (got.error != 0) return failure(got.error);
  return ServiceResult{static_cast<uint16_t>(got.value), {}};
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
  return ServiceResult{done, {}};
}

ServiceResult WindowsSystem::closeHandle(Handle handle) {
  HANDLE open = systemHandle(handle);
  if (open == nullptr) return failure(win32::ErrorInvalidHandle);
  systemHandles[handle] = nullptr;
  CallResult closed = systemCall([=] { return outcome(CloseHandle(open)); });
  return closed.error == 0 ? ServiceResult{0, {}} : failure(closed.error);
}

void WindowsSystem::whatHandleIs(Handle handle, FileFacts& facts) {
  HANDLE open = systemHandle(handle);
  facts = FileFacts{};
  if (open == nullptr) return;  // the stand-in, as the missing handle: nothing
  systemCall([&] {
    factsOfHandle(open, facts);
    return CallResult{0, 0};
  });
}

const char* WindowsSystem::describe(uint16_t code) {
  const char* words = windowsCodeWords(code);
  return words != nullptr ? words : systemWords(code);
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
