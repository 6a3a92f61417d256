// The pending failure code, and the first failure of the run kept for its report.
#pragma once

#include <stdint.h>

struct TextFile;

// Codes the text layer stores of its own; every other code is the system's.
constexpr uint16_t IoWriteIncomplete = 101;
constexpr uint16_t IoNotBound = 102;
constexpr uint16_t IoNotOpen = 103;
constexpr uint16_t IoNotOpenForInput = 104;
constexpr uint16_t IoNotOpenForOutput = 105;
constexpr uint16_t IoSameFile = 106;           // a create would truncate a file being read
constexpr uint16_t IoStandardErrorFile = 107;  // a create would truncate standard error's file

// Whether the text layer stores this code of its own. A platform whose system
// has a code of the same number stores that one apart, so that it is not read
// as the text rule's.
inline bool isTextRuleCode(uint16_t code) {
  return code >= IoWriteIncomplete && code <= IoStandardErrorFile;
}

// While non-zero, every read finds end of data and every write does nothing.
extern uint16_t IoResult;

// What was being done when a failure happened.
enum class FailedStep : uint8_t { Open, Create, Read, Write, Close };

struct FailureRecord {
  uint16_t code;  // 0 while the run has met no failure
  FailedStep step;
  bool fromSystem;  // the code came from a system service, not a text rule
  const TextFile* file;
};

// The first failure of the run: IoResult keeps only the latest code.
extern FailureRecord FirstFailure;

void storeFailure(uint16_t code, FailedStep step, bool fromSystem, const TextFile& file);
