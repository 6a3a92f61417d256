#include "textio/io_result.h"

uint16_t IoResult = 0;
FailureRecord FirstFailure = {};

void storeFailure(uint16_t code, FailedStep step, bool fromSystem, const TextFile& file) {
  IoResult = code;
  if (FirstFailure.code == 0) FirstFailure = FailureRecord{code, step, fromSystem, &file};
}
