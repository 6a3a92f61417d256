// Whole runs with one transfer failed, cut short or broken in turn, held to a
// model of the write rules: each write step places its bytes, a buffer that
// becomes full is passed on at once, a device or a shared handle passes its
// buffer on at every line end, and once a failure is pending every later
// step places nothing while the step under way still places the rest of its
// bytes. The model knows nothing of the text layer's code.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scheduler/pairing_engine.h"
#include "scheduler/scheduler_run.h"
#include "tests/fake_system.h"
#include "textio/io_result.h"
#include "textio/process_frame.h"

using namespace roundrobin;

namespace {

enum class Fault { None, Fails, CutShort, Break };

constexpr uint16_t FailureCode = 28;
constexpr uint16_t CutShortCount = 3;
constexpr size_t BufferSize = 128;  // every buffer's, a disk file's block

struct Scenario {
  const char* name;
  std::vector<const char*> words;
  bool pairingFileIsDevice;
  bool standardOutputIsDevice;
  int names = 32;
  int nameLength = 0;  // 0: names of many lengths, the first blank, the 17th over a buffer
};

std::vector<std::string> rosterNames(const Scenario& scenario) {
  std::vector<std::string> names;
  for (int slot = 1; slot <= scenario.names; ++slot) {
    size_t length = scenario.nameLength > 0 ? scenario.nameLength
                    : slot == 1             ? 0
                    : slot == 17            ? 200
                                            : 1 + (slot * 7) % 23;
    names.push_back(std::string(length, static_cast<char>('A' + slot)));
  }
  return names;
}

// One write step as the model sees it: the bytes, and whether it ends a line.
struct Step {
  int file;  // 0 standard output, 1 the pairing file
  std::string bytes;
  bool lineEnd;
  int kind;  // for a pairing line, which of its eight steps (0 to 7); -1 otherwise
};

// Every write step of a clean run, in the order the run makes them.
std::vector<Step> stepsOfRun(const Scenario& scenario) {
  std::vector<std::string> names = rosterNames(scenario);
  const std::string tag = scenario.words.size() > 2 ? scenario.words[2] : "xxxx";
  if (names.size() % 2 != 0) names.push_back("");
  const int16_t slots = static_cast<int16_t>(names.size());
  std::vector<Step> steps;
  for (int16_t round = 1; round < slots; ++round) {
    steps.push_back({0, "Round ", false, -1});
    steps.push_back({0, std::to_string(round), false, -1});
    steps.push_back({0, "\r\n", true, -1});
    TakenFlags taken = {};
    for (int16_t pairing = 1; pairing <= slots / 2; ++pairing) {
      SlotPair pair = pickPair(taken, slots, round, pairing);
      const std::string& first = names[pair.firstSlot - 1];
      const std::string& second = names[pair.secondSlot - 1];
      if (second.empty()) continue;
      const std::string parts[8] = {first, " ", second, " ", tag, "_", std::to_string(round),
                                    "\r\n"};
      for (int kind = 0; kind < 8; ++kind) {
        // An empty text is no step at all.
        if (!parts[kind].empty()) steps.push_back({1, parts[kind], kind == 7, kind});
      }
    }
  }
  return steps;
}

// Everything a run leaves that anyone could see, but for the words of the
// message: whether one came is enough here.
struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<FakeRequest> writes;  // to the handles of the two output files
  uint8_t status;
  uint16_t ioResult;
  bool messaged;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "status " << int{outcome.status} << ", IoResult " << outcome.ioResult
       << (outcome.messaged ? ", a message" : ", no message");
  for (const auto& [name, bytes] : outcome.files)
    *out << ", " << name << " " << bytes.size() << " bytes";
  *out << ", writes:";
  for (size_t at = outcome.writes.size() > 6 ? outcome.writes.size() - 6 : 0;
       at < outcome.writes.size(); ++at) {
    *out << " " << outcome.writes[at].handle << ":" << outcome.writes[at].count;
  }
  *out << " (" << outcome.writes.size() << " in all)";
}

// The rules, applied to the run's steps.
class Model {
 public:
  Model(const Scenario& scenario, Fault fault, int nth) : fault_(fault), nth_(nth) {
    const bool pairingOnOutput = scenario.words.size() < 2;
    files_[0] = {FakeSystem::Out, 1, scenario.standardOutputIsDevice, pairingOnOutput, {}};
    files_[1] = {pairingOnOutput ? FakeSystem::Out : "p",
                 pairingOnOutput ? Handle{1} : Handle{6},
                 pairingOnOutput ? scenario.standardOutputIsDevice : scenario.pairingFileIsDevice,
                 pairingOnOutput,
                 {}};
    outcome_.files[FakeSystem::Out];
    if (!pairingOnOutput) outcome_.files["p"];
  }

  Outcome run(const std::vector<Step>& steps, std::vector<int>* kindOfTransfer = nullptr) {
    kindOfTransfer_ = kindOfTransfer;
    for (const Step& step : steps) {
      if (broken_) break;
      place(step);
    }
    if (!broken_) transfer(files_[1], -1);  // the run closes the pairing file
    ending_ = true;
    if (!broken_) transfer(files_[0], -1);  // and the end closes standard output
    outcome_.status = broken_ ? 255 : outcome_.ioResult != 0 ? 1 : 0;
    outcome_.messaged = outcome_.status == 1;
    return outcome_;
  }

 private:
  struct File {
    const char* name;
    Handle handle;
    bool device;
    bool shared;
    std::string buffer;
  };

  void place(const Step& step) {
    if (outcome_.ioResult != 0) return;
    File& file = files_[step.file];
    for (char byte : step.bytes) {
      file.buffer += byte;
      if (file.buffer.size() == BufferSize) transfer(file, step.kind);
      if (broken_) return;
    }
    if (step.lineEnd && (file.device || file.shared)) transfer(file, step.kind);
  }

  void transfer(File& file, int kind) {
    const std::string bytes = file.buffer;
    file.buffer.clear();
    const int nth = ++writes_;
    outcome_.writes.push_back(
        FakeRequest{"write", file.handle, static_cast<uint16_t>(bytes.size()), bytes});
    if (kindOfTransfer_ != nullptr && !bytes.empty()) kindOfTransfer_->push_back(kind);
    std::string taken = bytes;
    if (nth == nth_ && fault_ == Fault::Break) {
      // The transfer is abandoned; the end still passes on what standard
      // output buffers, and the pairing file's buffer is lost.
      // Broken while the end closed standard output, the end starts over and
      // finds standard input closed already.
      broken_ = true;
      if (ending_) outcome_.ioResult = IoNotOpen;
      transfer(files_[0], -1);
      return;
    }
    if (nth == nth_ && fault_ == Fault::Fails) {
      outcome_.ioResult = FailureCode;
      return;
    }
    if (nth == nth_ && fault_ == Fault::CutShort) {
      taken = bytes.substr(0, CutShortCount);
      if (taken.size() < bytes.size() && !file.device) outcome_.ioResult = IoWriteIncomplete;
    }
    outcome_.files[file.name] += taken;
  }

  Fault fault_;
  int nth_;
  File files_[2];
  Outcome outcome_ = {};
  int writes_ = 0;
  bool broken_ = false;
  bool ending_ = false;
  std::vector<int>* kindOfTransfer_ = nullptr;
};

std::string rosterText(const Scenario& scenario) {
  std::string text;
  for (const std::string& name : rosterNames(scenario)) text += name + "\r\n";
  return text;
}

Outcome runTool(const Scenario& scenario, Fault fault, int nth) {
  FakeSystem fake;
  startFromNothing(fake);
  fake.files["r"] = FakeFile{rosterText(scenario)};
  fake.files["p"].device = scenario.pairingFileIsDevice;
  fake.files[FakeSystem::Out].device = scenario.standardOutputIsDevice;
  if (fault == Fault::Fails) fake.failCall("write", nth, FailureCode);
  if (fault == Fault::CutShort) fake.shortWrite(nth, CutShortCount);
  if (fault == Fault::Break) fake.breakDuring("write", nth);
  CommandTail tail{scenario.words.data(), static_cast<int>(scenario.words.size())};
  uint8_t status = 0;
  try {
    startProcess();
    endProcess(runScheduler(tail));
  } catch (const Terminated& end) {
    status = end.status;
  }
  Outcome outcome = {};
  outcome.status = status;
  outcome.ioResult = IoResult;
  outcome.messaged = !fake.files[FakeSystem::Err].bytes.empty();
  for (const char* name : {FakeSystem::Out, "p"}) {
    if (fake.files.count(name) != 0 && (name != std::string("p") || scenario.words.size() > 1)) {
      outcome.files[name] = fake.files[name].bytes;
    }
  }
  for (const FakeRequest& request : fake.requests) {
    if (request.op == "write" && request.handle != StdErrorHandle)
      outcome.writes.push_back(request);
  }
  return outcome;
}

const Scenario scenarios[] = {
    {"disk files", {"r", "p", "league-7"}, false, false},
    {"the pairing file a device", {"r", "p", "league-7"}, true, false},
    {"standard output a device", {"r", "p"}, false, true},
    {"both on standard output, a disk file", {"r"}, false, false},
    {"both on standard output, a device", {"r"}, false, true},
    {"31 names, so a bye in every round, the pairing file a device", {"r", "p"}, true, false, 31},
    {"a tag longer than a short text's move",
     {"r", "p", "autumn-league-of-the-river-clubs"},
     false,
     false},
    // Four names of 27 bytes: a round's two lines are 128 bytes, so every
    // round ends just as a transfer does.
    {"rounds that end on a buffer's end", {"r", "p"}, false, false, 4, 27},
    {"rounds that end on a buffer's end, on a device", {"r", "p"}, true, false, 4, 27},
    // Lines of 129 bytes on a device: each line's CR fills the buffer, and
    // the LF after a failed transfer still goes out at the line's end.
    {"a CR that fills the buffer, on a device", {"r", "p", "abcde"}, true, false, 4, 59},
};

TEST(PairingLines, EveryTransferFailedInTurnLeavesWhatTheRulesLeave) {
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    const std::vector<Step> steps = stepsOfRun(scenario);
    const Outcome clean = Model(scenario, Fault::None, 0).run(steps);
    ASSERT_EQ(runTool(scenario, Fault::None, 0), clean);
    ASSERT_EQ(clean.status, 0);
    const int writes = static_cast<int>(clean.writes.size());
    for (Fault fault : {Fault::Fails, Fault::CutShort, Fault::Break}) {
      for (int nth = 1; nth <= writes; ++nth) {
        ASSERT_EQ(runTool(scenario, fault, nth), Model(scenario, fault, nth).run(steps))
            << "fault " << static_cast<int>(fault) << " at write " << nth << " of " << writes;
      }
    }
  }
}

// The faults above land in every one of the eight steps of a line.
TEST(PairingLines, TheTransfersFallInEachOfTheEightSteps) {
  std::vector<int> kinds;
  Model(scenarios[0], Fault::None, 0).run(stepsOfRun(scenarios[0]), &kinds);
  std::set<int> steps(kinds.begin(), kinds.end());
  steps.erase(-1);  // standard output's, and the closes
  EXPECT_EQ(steps, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
