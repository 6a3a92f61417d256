#include "scheduler/pairing_engine.h"

SlotPair pickPair(TakenFlags& taken, int16_t slotCount, int16_t roundNumber, int16_t pairingIndex) {
  // Plain ints hold every 16-bit value here, negative ones included.
  const int n = slotCount;
  int firstSlot = pairingIndex;
  // No bound: within the calling order this ends below n.
  while (taken[firstSlot]) ++firstSlot;
  taken[firstSlot] = true;

  // Signed: the formula can give zero or less.
  int secondSlot = n + 2 - firstSlot - roundNumber;
  if (secondSlot < firstSlot) secondSlot = n - 1;
  if (secondSlot == firstSlot) secondSlot = n;
  while (secondSlot > 0 && taken[secondSlot]) --secondSlot;
  if (secondSlot == 0) secondSlot = n;
  taken[secondSlot] = true;
  return SlotPair{static_cast<int16_t>(firstSlot), static_cast<int16_t>(secondSlot)};
}
