/*
 * Each stored failure overwrites IoResult, while FirstFailure keeps the first non-zero one,
 * holding its file by address.
 */
#include "textio/io_result.h"

namespace roundrobin {

uint16_t IoResult = 0;
FailureRecord FirstFailure = {};

void storeFailure(Failure failure, FailedStep step, const TextFile& file) {
  IoResult = failure.code;
  if (FirstFailure.failure.code == 0) FirstFailure = FailureRecord{failure, step, &file};
}

}  // namespace roundrobin
