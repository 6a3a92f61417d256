// Device-level failures: the failing call gets DeviceErrorBase plus the
// device error number, 0 to 31, instead of the process stopping for a prompt.
#pragma once

#include <stdint.h>

namespace roundrobin {

constexpr uint16_t DeviceErrorBase = 150;
constexpr uint16_t DeviceErrorCount = 32;

// The device error numbers a POSIX failure can stand for.
constexpr uint16_t WriteProtected = 0;
constexpr uint16_t DriveNotReady = 2;
constexpr uint16_t WriteFault = 10;
constexpr uint16_t ReadFault = 11;
constexpr uint16_t GeneralFailure = 12;

inline bool isDeviceErrorCode(uint16_t code) {
  return code >= DeviceErrorBase && code < DeviceErrorBase + DeviceErrorCount;
}

// What the device error behind code means, for the user; null when unnamed.
const char* deviceErrorMeaning(uint16_t code);

}  // namespace roundrobin
