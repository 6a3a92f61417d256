// The greedy pairing rule: worked calls, worked schedules, and what it yields
// for every even slot count.
#include "scheduler/pairing_engine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace roundrobin;

namespace {

// takenOnEntry lists the slots whose flags are already set, as the earlier pairings of round r
// leave them. In {4, 2, 2, {1, 3}, 2, 4} the first pairing took 1-3, which leaves 2-4.
struct WorkedCall {
  int16_t n, r, i;
  std::vector<int16_t> takenOnEntry;
  int16_t first, second;
};

TEST(PairingEngine, WorkedCalls) {
  std::vector<WorkedCall> calls = {
      {2, 1, 1, {}, 1, 2},
      {4, 2, 2, {1, 3}, 2, 4},
      {4, 3, 2, {1, 2}, 3, 4},              // formula 0
      {6, 5, 3, {1, 2, 3, 5}, 4, 6},        // formula -1: the search runs out to 0
      {8, 6, 4, {1, 2, 3, 4, 7, 8}, 5, 6},  // the search stops part-way
      {32, 31, 16, {}, 17, 32},             // formula -14
  };
  // Fills the last row, which must stay the one for 32 slots: all but 17 and 32 are taken, and
  // those two are the expected pair.
  for (int16_t s = 1; s <= 16; ++s) calls.back().takenOnEntry.push_back(s);
  for (int16_t s = 18; s <= 31; ++s) calls.back().takenOnEntry.push_back(s);

  for (const WorkedCall& c : calls) {
    TakenFlags taken = {};
    for (int16_t s : c.takenOnEntry) taken[s] = true;
    SlotPair pair = pickPair(taken, c.n, c.r, c.i);
    EXPECT_EQ(pair.firstSlot, c.first) << c.n << "," << c.r << "," << c.i;
    EXPECT_EQ(pair.secondSlot, c.second) << c.n << "," << c.r << "," << c.i;
    EXPECT_TRUE(taken[c.first] && taken[c.second]);
    // The pair's own flags were checked above, so a total of exactly two more than on entry shows
    // that pickPair set nothing else and cleared nothing.
    int set = 0;
    for (bool flag : taken) set += flag;
    EXPECT_EQ(set, static_cast<int>(c.takenOnEntry.size()) + 2);  // no other flag
  }
}

// The whole schedule for n slots, as the scheduler calls the engine.
std::vector<std::vector<SlotPair>> schedule(int16_t n, std::vector<std::string>* flagFaults) {
  std::vector<std::vector<SlotPair>> rounds;
  for (int16_t r = 1; r <= n - 1; ++r) {
    // The flags start clear in each round and are shared by its pairings, so i has to run upwards
    // from 1: each call depends on what the earlier ones took.
    TakenFlags taken = {};
    std::vector<SlotPair> round;
    for (int16_t i = 1; i <= n / 2; ++i) round.push_back(pickPair(taken, n, r, i));
    // Runs past n on purpose: for n 4 a finished round must have flags 1 to 4 set and 5 to
    // MaxSlots clear.
    for (int16_t s = 1; s <= MaxSlots; ++s) {
      if (taken[s] != (s <= n))
        flagFaults->push_back("n " + std::to_string(n) + " slot " + std::to_string(s));
    }
    rounds.push_back(round);
  }
  return rounds;
}

std::string render(const std::vector<std::vector<SlotPair>>& rounds) {
  std::string out;
  for (const auto& round : rounds) {
    for (const SlotPair& p : round) {
      out += std::to_string(p.firstSlot) + "-" + std::to_string(p.secondSlot) + " ";
    }
    out += "/ ";
  }
  return out;
}

TEST(PairingEngine, WorkedSchedules) {
  std::vector<std::string> faults;
  EXPECT_EQ(render(schedule(4, &faults)), "1-4 2-3 / 1-3 2-4 / 1-2 3-4 / ");
  EXPECT_EQ(render(schedule(6, &faults)),
            "1-6 2-5 3-4 / 1-5 2-4 3-6 / 1-4 2-3 5-6 / 1-3 2-6 4-5 / 1-2 3-5 4-6 / ");
  EXPECT_EQ(render(schedule(8, &faults)),
            "1-8 2-7 3-6 4-5 / 1-7 2-6 3-5 4-8 / 1-6 2-5 3-4 7-8 / 1-5 2-4 3-8 6-7 / "
            "1-4 2-3 5-7 6-8 / 1-3 2-8 4-7 5-6 / 1-2 3-7 4-6 5-8 / ");
  EXPECT_TRUE(faults.empty());
}

TEST(PairingEngine, EveryEvenSlotCountGivesACompleteRoundRobin) {
  for (int16_t n = 2; n <= MaxSlots; n += 2) {
    std::vector<std::string> flagFaults;
    auto rounds = schedule(n, &flagFaults);
    EXPECT_TRUE(flagFaults.empty()) << "flags after a round, n " << n;
    std::set<std::pair<int, int>> met;
    for (int r = 1; r <= n - 1; ++r) {
      const auto& round = rounds[r - 1];
      std::set<int> seen;
      int withLast = 0;
      int previousFirst = 0;
      for (const SlotPair& p : round) {
        EXPECT_LT(0, p.firstSlot);
        EXPECT_LT(p.firstSlot, p.secondSlot) << "n " << n << " round " << r;
        EXPECT_LE(p.secondSlot, n);
        EXPECT_LT(previousFirst, p.firstSlot) << "rising first slots, n " << n;
        previousFirst = p.firstSlot;
        seen.insert(p.firstSlot);
        seen.insert(p.secondSlot);
        withLast += p.secondSlot == n;
        // met spans all rounds of one n, and the first slot is the lower one, so a repeat is
        // caught whichever round it falls in.
        EXPECT_TRUE(met.insert({p.firstSlot, p.secondSlot}).second)
            << "n " << n << ": " << p.firstSlot << "-" << p.secondSlot << " meet twice";
        // The circle method by residues modulo n - 1.
        int m = n - 1;
        // In C++ the remainder of a negative number is not positive, hence the added m. For n 6
        // and r 5, m is 5 and (3 - 5) % 5 is -2, which becomes 3.
        int want = ((3 - r) % m + m) % m;
        // With n 2 the modulus is 1 and every residue is 0, so the comparison would show nothing.
        if (n > 2) {
          // Slot n stands outside the circle, so its partner counts double. Round 5 of 6 slots is
          // 1-2, 3-5 and 4-6, with sums 3, 8 and 8, all 3 modulo 5.
          int got = p.secondSlot < n ? (p.firstSlot + p.secondSlot) % m : (2 * p.firstSlot) % m;
          EXPECT_EQ(got, want) << "n " << n << " round " << r;
        }
      }
      EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << "n " << n << " round " << r;
      EXPECT_EQ(withLast, 1);
      EXPECT_EQ(round[0].firstSlot, 1);
      EXPECT_EQ(round[0].secondSlot, n + 1 - r);
      if (r == 1) {
        for (int i = 1; i <= n / 2; ++i) EXPECT_EQ(round[i - 1].secondSlot, n + 1 - i);
      }
    }
    // For n 8 that is 28 pairs, 7 rounds of 4. Together with the check for repeats it means every
    // pair has met exactly once.
    EXPECT_EQ(met.size(), static_cast<size_t>(n * (n - 1) / 2)) << "n " << n;
  }
}

TEST(PairingEngine, TheByeSitsOutEachParticipantOnce) {
  std::vector<std::string> faults;
  // Treats slot n as the bye and joins its partners round by round. For n 6 they are 1, 3, 5, 2
  // and 4; single digits need no separator.
  auto sittingOut = [&](int16_t n) {
    std::string out;
    for (const auto& round : schedule(n, &faults)) {
      for (const SlotPair& p : round) {
        if (p.secondSlot == n) out += std::to_string(p.firstSlot);
      }
    }
    return out;
  };
  EXPECT_EQ(sittingOut(6), "13524");
  EXPECT_EQ(sittingOut(8), "1473625");
}

}  // namespace
