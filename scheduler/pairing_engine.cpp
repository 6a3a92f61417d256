#include "scheduler/pairing_engine.h"

SlotPair pickPair(TakenFlags& taken, int16_t slotCount, int16_t roundNumber, int16_t pairingIndex) {
  const int16_t n = slotCount;
  int16_t firstSlot = pairingIndex;
  // Within the calling order this ends below n; the bound only keeps calls
  // outside it inside the flags.
  while (firstSlot < n - 1 && taken[firstSlot]) ++firstSlot;
  taken[firstSlot] = true;

  // Signed throughout: the formula can give zero or less.
  int16_t secondSlot = static_cast<int16_t>(n + 2 - firstSlot - roundNumber);
  if (secondSlot < firstSlot) secondSlot = static_cast<int16_t>(n - 1);
  if (secondSlot == firstSlot) secondSlot = n;
  while (secondSlot > 0 && taken[secondSlot]) --secondSlot;
  if (secondSlot == 0) secondSlot = n;
  taken[secondSlot] = true;
  return SlotPair{firstSlot, secondSlot};
}
