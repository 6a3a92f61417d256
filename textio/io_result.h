// The pending failure code, and the first failure of the run kept for its report.
#pragma once

#include <stdint.h>

#include "textio/failure.h"

namespace roundrobin {

struct TextFile;

// Codes the text layer stores of its own.
constexpr uint16_t IoWriteIncomplete = 101;
constexpr uint16_t IoNotBound = 102;
constexpr uint16_t IoNotOpen = 103;
constexpr uint16_t IoNotOpenForInput = 104;
constexpr uint16_t IoNotOpenForOutput = 105;
// A create refused, as it would truncate a file in use, or might.
constexpr uint16_t IoSameFile = 106;             // the file being read
constexpr uint16_t IoStandardErrorFile = 107;    // the file standard error writes
constexpr uint16_t IoMaybeBeingRead = 108;       // what is read could not be looked up
constexpr uint16_t IoMaybeStandardOutput = 109;  // what standard output writes could not be
constexpr uint16_t IoMaybeStandardError = 110;   // what standard error writes could not be

// While non-zero, every read finds end of data and every write does nothing.
extern uint16_t IoResult;

// What was being done when a failure happened.
enum class FailedStep : uint8_t { Open, Create, Read, Write, Close };

struct FailureRecord {
  Failure failure;  // code 0 while the run has met no failure
  FailedStep step;
  const TextFile* file;
};

// The first failure of the run: IoResult keeps only the latest code.
extern FailureRecord FirstFailure;

void storeFailure(Failure failure, FailedStep step, const TextFile& file);

// One of the text layer's own codes, as a failure.
inline Failure textLayerFailure(uint16_t code) {
  return Failure{code, CodeSource::TextLayer};
}

}  // namespace roundrobin
