// The pairing engine: which two slots meet in each pairing of a round.
#pragma once

#include <stdint.h>

namespace roundrobin {

constexpr int16_t MaxSlots = 32;

// Per-round flags, indexed by slot number 1 to MaxSlots; index 0 is never used.
using TakenFlags = bool[MaxSlots + 1];

struct SlotPair {
  int16_t firstSlot;
  int16_t secondSlot;
};

// The greedy rule: the lowest free slot, against a slot found from the round
// and the slot count and moved down to the nearest free one. Marks both taken.
// Defined only for the scheduler's calling order: an even slotCount from 2 to
// MaxSlots, roundNumber 1 to slotCount - 1, and pairingIndex 1 to
// slotCount / 2 in turn after the flags are cleared. Outside it the upward
// search has no bound.
SlotPair pickPair(TakenFlags& taken, int16_t slotCount, int16_t roundNumber, int16_t pairingIndex);

}  // namespace roundrobin
