// The run's state: fixed storage sized by MaxSlots, zero at the start.
#pragma once

#include <stdint.h>

#include "scheduler/pairing_engine.h"
#include "textio/byte_text.h"
#include "textio/text_file.h"

namespace roundrobin {

constexpr uint16_t MaxNameLength = 255;

struct SchedulerState {
  // First: a name is then found from its slot number alone, with no offset.
  Str255 Roster[MaxSlots + 1];  // slots 1 to MaxSlots; the bye slot's name is empty
  TextFile RosterFile;
  TextFile PairingFile;
  TakenFlags taken;
  int16_t slotCount;
  int16_t roundNumber;
  int16_t pairingIndex;
  int16_t firstSlot;
  int16_t secondSlot;
  Str255 tag;
};

extern SchedulerState Scheduler;

}  // namespace roundrobin
