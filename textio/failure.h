// A failure's code, and where the code comes from.
#pragma once

#include <stdint.h>

namespace roundrobin {

// A system's own code may have the number of one of the text layer's codes
// or of a device error's: where it comes from tells how it reads.
enum class CodeSource : uint8_t {
  TextLayer,  // one of the text layer's own codes (io_result.h), a full disk among them
  System,     // the system's own code: the platform gives its words
  Device,     // DeviceErrorBase plus a device error number (device_errors.h)
};

struct Failure {
  uint16_t code;  // 0: no failure
  CodeSource source;
};

}  // namespace roundrobin
