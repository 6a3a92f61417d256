// The Win32 error codes the Windows edition meets, and the codes it stores for
// them. Plain numbers, with no system header, so that the rules build and are
// tested on any system.
#pragma once

#include <stdint.h>

#include "textio/failure.h"

namespace win32 {
constexpr uint32_t ErrorSuccess = 0;
constexpr uint32_t ErrorFileNotFound = 2;
constexpr uint32_t ErrorPathNotFound = 3;
constexpr uint32_t ErrorTooManyOpenFiles = 4;
constexpr uint32_t ErrorAccessDenied = 5;
constexpr uint32_t ErrorInvalidHandle = 6;
constexpr uint32_t ErrorNotEnoughMemory = 8;
constexpr uint32_t ErrorInvalidAccess = 12;
constexpr uint32_t ErrorInvalidDrive = 15;
constexpr uint32_t ErrorWriteProtect = 19;  // the first of DOS's device errors
constexpr uint32_t ErrorNotReady = 21;
constexpr uint32_t ErrorWriteFault = 29;
constexpr uint32_t ErrorReadFault = 30;
constexpr uint32_t ErrorGenFailure = 31;  // the last of them
constexpr uint32_t ErrorSharingViolation = 32;
constexpr uint32_t ErrorLockViolation = 33;
constexpr uint32_t ErrorHandleEof = 38;
constexpr uint32_t ErrorHandleDiskFull = 39;
constexpr uint32_t ErrorFileExists = 80;
constexpr uint32_t ErrorBadNetPath = 53;
constexpr uint32_t ErrorInvalidParameter = 87;
constexpr uint32_t ErrorBrokenPipe = 109;
constexpr uint32_t ErrorDiskFull = 112;
constexpr uint32_t ErrorInvalidName = 123;
constexpr uint32_t ErrorFilenameExcedRange = 206;
constexpr uint32_t ErrorNoData = 232;
constexpr uint32_t ErrorPipeNotConnected = 233;
constexpr uint32_t ErrorMoreData = 234;
constexpr uint32_t ErrorDirectory = 267;
constexpr uint32_t ErrorOperationAborted = 995;
// Not the system's: what a failed call counts as when it left no code, so
// that it cannot read as a success.
constexpr uint32_t ErrorNoCodeLeft = 0xFFFFFFFF;
}  // namespace win32

// What a failing call stores for no code, or for one too wide to keep.
constexpr uint16_t UnknownWindowsFailure = 0xFFFF;

// What a failing call stores for the Win32 code it left: the code itself,
// the system's own (Windows kept DOS's numbers); the text layer's 101 for a
// full disk; DeviceErrorBase plus the DOS critical-error number for the
// device errors 19 to 31.
roundrobin::Failure windowsFailure(uint32_t error);

// Fixed words for the codes a run is likely to meet; null for the others.
const char* windowsCodeWords(uint16_t code);
