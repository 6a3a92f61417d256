/*
 * Maps Win32 error codes to the 16-bit failures that a run stores, and stored codes back to fixed
 * words. The two directions are not inverses: windowsFailure also records a source, while
 * windowsCodeWords sees the number alone.
 */
#include "windows/win32_codes.h"

#include "textio/device_errors.h"
#include "textio/dos_code_words.h"
#include "textio/io_result.h"

using namespace roundrobin;

Failure windowsFailure(uint32_t error) {
  using namespace win32;
  if (error == ErrorDiskFull || error == ErrorHandleDiskFull) {
    return textLayerFailure(IoWriteIncomplete);
  }
  if (error >= ErrorWriteProtect && error <= ErrorGenFailure) {
    // The range test keeps the subtraction from wrapping: ErrorNotReady, 21, becomes
    // DeviceErrorBase + 2.
    return Failure{static_cast<uint16_t>(DeviceErrorBase + (error - ErrorWriteProtect)),
                   CodeSource::Device};
  }
  // Zero would read as success, and a wider code would be cut to another one.
  if (error == ErrorSuccess || error > UnknownWindowsFailure) {
    // ErrorNoCodeLeft ends here too; a bare cast would turn 0x10005 into 5, access denied.
    return Failure{UnknownWindowsFailure, CodeSource::System};
  }
  return Failure{static_cast<uint16_t>(error), CodeSource::System};
}

namespace {

struct CodeWords {
  // Compared with a 16-bit code, so an entry above 0xFFFF would never match.
  uint32_t code;
  const char* words;
};

// Beyond the numbers the two systems share (dos_code_words.h).
const CodeWords codeWords[] = {
    {win32::ErrorSharingViolation, "file in use by another program"},
    {win32::ErrorLockViolation, "part of the file is locked"},
    {win32::ErrorBadNetPath, "network path not found"},
    {win32::ErrorInvalidParameter, "invalid parameter"},
    {win32::ErrorBrokenPipe, "broken pipe"},
    {win32::ErrorInvalidName, "invalid file name"},
    {win32::ErrorFilenameExcedRange, "file name too long"},
    {win32::ErrorNoData, "broken pipe"},
    {win32::ErrorPipeNotConnected, "broken pipe"},
    {win32::ErrorDirectory, "invalid folder name"},
    {UnknownWindowsFailure, "unknown failure"},
};

}  // namespace

const char* windowsCodeWords(uint16_t code) {
  // The shared words win: a table entry for a number they cover is never reached.
  if (const char* words = dosCodeWords(code)) return words;
  for (const CodeWords& entry : codeWords) {
    if (entry.code == code) return entry.words;
  }
  return nullptr;
}
