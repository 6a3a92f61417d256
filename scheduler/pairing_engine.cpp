#include "scheduler/pairing_engine.h"

#include <stddef.h>

namespace roundrobin {

SlotPair pickPair(TakenFlags& taken, int16_t slotCount, int16_t roundNumber, int16_t pairingIndex) {
  // Index-sized integers hold every 16-bit value, negative ones included, and
  // index the flags with no conversion at each step of a search.
  const ptrdiff_t n = slotCount;
  ptrdiff_t firstSlot = pairingIndex;
  // No bound: within the calling order this ends below n.
  while (taken[firstSlot]) ++firstSlot;
  taken[firstSlot] = true;

  // Signed: the formula can give zero or less. The round's part first, so
  // that it is worked out once a round when the call is placed inline.
  ptrdiff_t secondSlot = (n + 2 - roundNumber) - firstSlot;
  if (secondSlot < firstSlot) secondSlot = n - 1;
  if (secondSlot == firstSlot) secondSlot = n;
  while (secondSlot > 0 && taken[secondSlot]) --secondSlot;
  if (secondSlot == 0) secondSlot = n;
  taken[secondSlot] = true;
  return SlotPair{static_cast<int16_t>(firstSlot), static_cast<int16_t>(secondSlot)};
}

}  // namespace roundrobin
