/*
 * Holds the single run state that the scheduler's functions share.
 */
#include "scheduler/scheduler_state.h"

SchedulerState Scheduler = {};
