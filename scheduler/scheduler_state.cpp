/*
 * Defines the one zeroed state that the run's functions share.
 */
#include "scheduler/scheduler_state.h"

namespace roundrobin {

SchedulerState Scheduler = {};

}  // namespace roundrobin
