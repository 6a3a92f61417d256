// The pairing lines against the eight write operations they stand for. Whole
// runs, each with one transfer failed, cut short or broken in turn, must leave
// what the eight separate operations leave: the files, the requests, the
// stored codes and the way the process ended.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "scheduler/pairing_engine.h"
#include "scheduler/roster.h"
#include "scheduler/scheduler_run.h"
#include "scheduler/scheduler_state.h"
#include "tests/fake_system.h"
#include "textio/io_result.h"
#include "textio/process_frame.h"
#include "textio/standard_files.h"
#include "textio/text_writing.h"

namespace {

// Where each write operation of the pairing lines began in the pairing
// file's stream, and which of the eight it was.
struct StepStart {
  size_t offset;
  int step;
};

// The run as its calls are listed, every pairing line as eight separate
// write operations. The rosters here are accepted and hold no LF.
class SeparateSteps {
 public:
  explicit SeparateSteps(FakeSystem& fake, std::vector<StepStart>* starts = nullptr)
      : fake_(fake), starts_(starts) {}

  int16_t run(const CommandTail& tail) {
    SchedulerState& s = Scheduler;
    bind(s.RosterFile, argumentWord(tail, 1));
    openForReading(s.RosterFile);
    bind(s.PairingFile, argumentWord(tail, 2));
    openForWriting(s.PairingFile);
    storeString(s.tag, argumentCount(tail) > 2 ? argumentWord(tail, 3) : literalText("xxxx"));
    readRoster();
    addByeSlot();
    for (s.roundNumber = 1; s.roundNumber <= s.slotCount - 1; ++s.roundNumber) {
      writeString(StdOutput, literalText("Round "), 0);
      writeInteger(StdOutput, s.roundNumber, 0);
      writeLineEnd(StdOutput);
      for (bool& flag : s.taken) flag = false;
      for (s.pairingIndex = 1; s.pairingIndex <= s.slotCount / 2; ++s.pairingIndex) {
        SlotPair pair = pickPair(s.taken, s.slotCount, s.roundNumber, s.pairingIndex);
        s.firstSlot = pair.firstSlot;
        s.secondSlot = pair.secondSlot;
        if (s.Roster[s.secondSlot].length != 0) writePairingLine();
      }
    }
    close(s.PairingFile);
    return 0;
  }

 private:
  void writePairingLine() {
    SchedulerState& s = Scheduler;
    TextFile& out = s.PairingFile;
    note(0, s.Roster[s.firstSlot].length);
    writeString(out, textOf(s.Roster[s.firstSlot]), 0);
    note(1, 1);
    writeChar(out, ' ', 0);
    note(2, s.Roster[s.secondSlot].length);
    writeString(out, textOf(s.Roster[s.secondSlot]), 0);
    note(3, 1);
    writeChar(out, ' ', 0);
    note(4, s.tag.length);
    writeString(out, textOf(s.tag), 0);
    note(5, 1);
    writeChar(out, '_', 0);
    note(6, 1);
    writeInteger(out, s.roundNumber, 0);
    note(7, 2);
    writeLineEnd(out);
  }

  // Where the stream stands: what was handed over, and what waits in the buffer.
  void note(int step, size_t length) {
    if (starts_ == nullptr || length == 0) return;
    size_t offset = Scheduler.PairingFile.bufferPos;
    for (uint16_t count : fake_.writeCounts(Scheduler.PairingFile.handle)) offset += count;
    starts_->push_back(StepStart{offset, step});
  }

  FakeSystem& fake_;
  std::vector<StepStart>* starts_;
};

enum class Fault { None, Fails, CutShort, Break };

struct Scenario {
  const char* name;
  std::vector<const char*> words;
  bool pairingFileIsDevice;
  bool standardOutputIsDevice;
  int names = 32;
};

// Everything a run leaves that anyone could see.
struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<FakeRequest> requests;
  std::vector<uint8_t> terminations;
  uint16_t ioResult;
  uint16_t firstCode;
  FailedStep firstStep;
  bool firstFromSystem;
  const TextFile* firstFile;
  bool operator==(const Outcome&) const = default;
};

// Names of many lengths: the first is blank, so its lines begin with the
// space, and the 17th is longer than the buffer, so its step spans transfers.
std::string roster(int names) {
  std::string text = "\r\n";
  for (int slot = 2; slot <= names; ++slot) {
    size_t length = slot == 17 ? 200 : 1 + (slot * 7) % 23;
    text += std::string(length, static_cast<char>('A' + slot)) + "\r\n";
  }
  return text;
}

Outcome runOnce(const Scenario& scenario, Fault fault, int nth, bool separateSteps,
                std::vector<StepStart>* starts = nullptr) {
  FakeSystem fake;
  startFromNothing(fake);
  fake.files["r"] = FakeFile{roster(scenario.names)};
  fake.files["p"].device = scenario.pairingFileIsDevice;
  fake.files[FakeSystem::Out].device = scenario.standardOutputIsDevice;
  if (fault == Fault::Fails) fake.failCall("write", nth, 28);
  if (fault == Fault::CutShort) fake.shortWrite(nth, 3);
  if (fault == Fault::Break) fake.breakDuring("write", nth);
  CommandTail tail{scenario.words.data(), static_cast<int>(scenario.words.size())};
  try {
    startProcess();
    SeparateSteps steps(fake, starts);
    endProcess(separateSteps ? steps.run(tail) : runScheduler(tail));
  } catch (const Terminated&) {
  }
  Outcome outcome{{},
                  fake.requests,
                  fake.terminations,
                  IoResult,
                  FirstFailure.code,
                  FirstFailure.step,
                  FirstFailure.fromSystem,
                  FirstFailure.file};
  for (const auto& [name, file] : fake.files) outcome.files[name] = file.bytes;
  return outcome;
}

int writesOf(const Outcome& outcome) {
  int writes = 0;
  for (const FakeRequest& request : outcome.requests) writes += request.op == "write";
  return writes;
}

const Scenario scenarios[] = {
    {"disk files", {"r", "p", "league-7"}, false, false},
    {"the pairing file a device", {"r", "p", "league-7"}, true, false},
    {"standard output a device", {"r", "p"}, false, true},
    {"both on standard output, a disk file", {"r"}, false, false},
    {"31 names, so a bye in every round, the pairing file a device", {"r", "p"}, true, false, 31},
    {"a tag longer than a name's first run",
     {"r", "p", "autumn-league-of-the-river-clubs"},
     false,
     false},
};

TEST(PairingLines, EveryTransferFailedInTurnLeavesWhatTheEightOperationsLeave) {
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    const Outcome clean = runOnce(scenario, Fault::None, 0, true);
    ASSERT_EQ(runOnce(scenario, Fault::None, 0, false), clean);
    ASSERT_EQ(clean.ioResult, 0);
    const int writes = writesOf(clean);
    for (Fault fault : {Fault::Fails, Fault::CutShort, Fault::Break}) {
      for (int nth = 1; nth <= writes; ++nth) {
        const Outcome expected = runOnce(scenario, fault, nth, true);
        ASSERT_EQ(runOnce(scenario, fault, nth, false), expected)
            << "fault " << static_cast<int>(fault) << " at write " << nth << " of " << writes;
      }
    }
  }
}

// The faults above land in every one of the eight operations of a line.
TEST(PairingLines, TheTransfersFallInEachOfTheEightOperations) {
  std::vector<StepStart> starts;
  const Outcome clean = runOnce(scenarios[0], Fault::None, 0, true, &starts);
  const Handle pairingHandle = Scheduler.PairingFile.handle;
  std::set<int> steps;
  size_t handedOver = 0;
  size_t next = 0;
  for (const FakeRequest& request : clean.requests) {
    if (request.op != "write" || request.handle != pairingHandle) continue;
    handedOver += request.count;
    if (request.count == 0) continue;
    // The step that held the transfer's last byte.
    while (next + 1 < starts.size() && starts[next + 1].offset < handedOver) ++next;
    steps.insert(starts[next].step);
  }
  EXPECT_EQ(steps, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
