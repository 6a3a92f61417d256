#include "textio/device_errors.h"

namespace roundrobin {

namespace {

// By device error number.
const char* const meanings[] = {
    "write-protected medium",
    "unknown unit",
    "device not ready",
    "unknown device command",
    "data error",
    "bad request length",
    "seek error",
    "unknown medium",
    "sector not found",
    "printer out of paper",
    "write fault",
    "read fault",
    "general device failure",
    "sharing violation",
    "lock violation",
    "invalid disk change",
    // 10h: what FreeDOS gives for a serial port with no hardware.
    "device not present",
};

}  // namespace

const char* deviceErrorMeaning(uint16_t code) {
  uint16_t number = static_cast<uint16_t>(code - DeviceErrorBase);
  // 152 gives entry 2; 166 to 181 count as device codes but lie past the sixteen entries.
  if (!isDeviceErrorCode(code) || number >= sizeof meanings / sizeof meanings[0]) return nullptr;
  return meanings[number];
}

}  // namespace roundrobin
