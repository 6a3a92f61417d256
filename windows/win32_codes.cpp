/*
 * Turns Windows error numbers into Failure values, and system codes into words. windowsFailure
 * sorts a number into a text rule's failure, a device error or a system code cut to 16 bits;
 * windowsCodeWords looks a code up in a fixed table.
 */
#include "windows/win32_codes.h"

#include "textio/device_errors.h"
#include "textio/io_result.h"

Failure windowsFailure(uint32_t error) {
  using namespace win32;
  // A full disk gets the same failure that flushBuffer stores for a short write, so both are
  // reported alike.
  if (error == ErrorDiskFull || error == ErrorHandleDiskFull) {
    return textRuleFailure(IoWriteIncomplete);
  }
  // This run of codes, 19 to 31, keeps its order when moved: 19 becomes DeviceErrorBase, 21
  // becomes DeviceErrorBase + 2.
  if (error >= ErrorWriteProtect && error <= ErrorGenFailure) {
    return Failure{static_cast<uint16_t>(DeviceErrorBase + (error - ErrorWriteProtect)),
                   CodeSource::Device};
  }
  // Zero would read as success, and a wider code would be cut to another one.
  if (error == ErrorSuccess || error > UnknownWindowsFailure) {
    return Failure{UnknownWindowsFailure, CodeSource::System};
  }
  return Failure{static_cast<uint16_t>(error), CodeSource::System};
}

namespace {

struct CodeWords {
  uint32_t code;
  const char* words;
};

// The DOS edition's words for the numbers the two systems share.
const CodeWords codeWords[] = {
    {1, "invalid function"},
    {win32::ErrorFileNotFound, "file not found"},
    {win32::ErrorPathNotFound, "path not found"},
    {win32::ErrorTooManyOpenFiles, "too many open files"},
    {win32::ErrorAccessDenied, "access denied"},
    {win32::ErrorInvalidHandle, "invalid handle"},
    {win32::ErrorNotEnoughMemory, "not enough memory"},
    {win32::ErrorInvalidAccess, "invalid access code"},
    {win32::ErrorInvalidDrive, "invalid drive"},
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

// Searches the table from the top; null means it has no words for the code, so a caller must be
// ready for that.
const char* windowsCodeWords(uint16_t code) {
  for (const CodeWords& entry : codeWords) {
    if (entry.code == code) return entry.words;
  }
  return nullptr;
}
