// The run against the fake system: its order of requests, and what failures
// part-way do to the output.
#include "scheduler/scheduler_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/scheduler_state.h"
#include "tests/fake_system.h"
#include "tests/test_shorthands.h"
#include "textio/io_result.h"
#include "textio/process_frame.h"
#include "textio/standard_files.h"

using namespace roundrobin;

namespace {

class SchedulerRun : public ::testing::Test {
 protected:
  void SetUp() override { startAfresh(); }

  // A new fake, with standard output a terminal: nothing carries over from
  // the case before.
  void startAfresh() {
    fake = FakeSystem{};
    startFromNothing(fake);
    fake.files[FakeSystem::Out].device = true;
  }

  int16_t run(std::vector<const char*> words) {
    startProcess();
    return runScheduler(CommandTail{words.data(), static_cast<int>(words.size())});
  }

  std::string& out() { return fake.files[FakeSystem::Out].bytes; }
  std::string& err() { return fake.files[FakeSystem::Err].bytes; }

  FakeSystem fake;
};

TEST_F(SchedulerRun, RequestsComeInTheRunsOrder) {
  fake.files["r"] = FakeFile{"A\r\nB\r\nC\r\nD\r\n"};
  EXPECT_EQ(run({"r", "p"}), 0);
  EXPECT_EQ(fake.requestLog(), "open read read create write write write write close");
  EXPECT_EQ(out(), "Round 1\r\nRound 2\r\nRound 3\r\n");
  EXPECT_EQ(fake.files["p"].bytes,
            "A D xxxx_1\r\nB C xxxx_1\r\nA C xxxx_2\r\nB D xxxx_2\r\nA B xxxx_3\r\nC D xxxx_3\r\n");
  EXPECT_EQ(Scheduler.PairingFile.mode, Closed);
  EXPECT_EQ(Scheduler.RosterFile.mode, Input);  // never closed by the run
}

// A platform's own word for --help asks for the usage too, alone; nothing is
// opened. With another word, or on a platform without it, it is a name.
TEST_F(SchedulerRun, ThePlatformsOwnHelpWordAloneAsksForTheUsage) {
  const struct {
    const char* helpWord;
    std::vector<const char*> words;
    bool usage;
  } rows[] = {
      {"/?", {"/?"}, true},
      {"/?", {"/?", "p"}, false},
      {nullptr, {"/?"}, false},
  };
  for (const auto& row : rows) {
    startAfresh();
    fake.description.otherHelpWord = row.helpWord;
    run(row.words);
    close(StdOutput);
    const std::string log = fake.requestLog();
    EXPECT_EQ(log.rfind("open", 0) == 0, !row.usage) << log;
    EXPECT_EQ(log.find("create"), std::string::npos) << log;  // no roster, so no pairing file
    EXPECT_EQ(out().rfind("usage: roundrobin ", 0) == 0, row.usage);
  }
}

// The roster is not the whole roster: no round is played, and the pairing
// file, never opened, keeps what it held.
TEST_F(SchedulerRun, AReadFailurePartWayEndsTheRunBeforeThePairingFileIsOpened) {
  fake.files["r"] = FakeFile{names(30)};
  fake.files["p"] = FakeFile{"last week"};
  fake.failCall("read", 2, 161, CodeSource::Device);
  EXPECT_EQ(run({"r", "p"}), 0);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(fake.files["p"].bytes, "last week");
  EXPECT_EQ(fake.requestLog(), "open read read");
  EXPECT_EQ(Scheduler.roundNumber, 0);
  EXPECT_EQ(FirstFailure.failure.code, 161);
}

// A roster that cannot be opened, whatever the second word names (the
// roster's own name among them), leaves that file as it was.
TEST_F(SchedulerRun, ARosterThatCannotBeOpenedLeavesThePairingFile) {
  for (const char* pairs : {"p", "r"}) {
    startAfresh();
    fake.files["r"] = FakeFile{"A\r\nB\r\n"};
    fake.files["p"] = FakeFile{"last week"};
    fake.failCall("open", 1, 5);
    EXPECT_EQ(run({"r", pairs}), 0);
    EXPECT_EQ(fake.files["r"].bytes, "A\r\nB\r\n");
    EXPECT_EQ(fake.files["p"].bytes, "last week");
    EXPECT_EQ(fake.requestLog(), "open");
  }
}

TEST_F(SchedulerRun, AFullDiskPartWayStopsBothFilesButTheRoundsRunOn) {
  fake.files["r"] = FakeFile{names(8)};
  fake.files["p"].capacity = 200;
  EXPECT_EQ(run({"r", "p"}), 0);
  EXPECT_EQ(fake.files["p"].bytes.substr(0, 14), "P1 P8 xxxx_1\r\n");
  EXPECT_EQ(fake.files["p"].bytes.size(), 200u);
  // 56 bytes a round: the second block, cut short, went out in round 5.
  EXPECT_EQ(out(), "Round 1\r\nRound 2\r\nRound 3\r\nRound 4\r\nRound 5\r\n");
  EXPECT_EQ(Scheduler.roundNumber, 8);  // one past the last round
  EXPECT_EQ(IoResult, IoWriteIncomplete);
}

TEST_F(SchedulerRun, MoreThan32NamesAreRefusedBeforeAnythingIsWritten) {
  fake.files["big"] = FakeFile{names(33)};
  fake.files["p"] = FakeFile{"old"};
  EXPECT_EQ(run({"big", "p"}), 1);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(fake.files["p"].bytes, "old");  // never opened
  EXPECT_EQ(err(),
            "roundrobin: roster 'big' has more than 32 names; a schedule takes at most 32\n");
  EXPECT_EQ(Scheduler.slotCount, 32);
  EXPECT_EQ(Scheduler.Roster[MaxSlots].length, 3);  // P32, and nothing past it
}

TEST_F(SchedulerRun, ThirtyTwoNamesThenTheEndOrAControlZAreFine) {
  for (const std::string& ending : {std::string(), std::string("\x1A"
                                                               "P33\r\n")}) {
    startAfresh();
    fake.files["r"] = FakeFile{names(32) + ending};
    EXPECT_EQ(run({"r", "p"}), 0);
    EXPECT_EQ(Scheduler.slotCount, 32);
    EXPECT_EQ(err(), "");
  }
}

TEST_F(SchedulerRun, AnLfInALineGivesOneWarningAndTheSameOutput) {
  const std::string x(255, 'x');
  const std::string y(255, 'y');
  struct {
    std::string roster;
    std::string pairs;
  } cases[] = {
      {"A\nB\nC\n", ""},                                             // in the name
      {x + "xx\r\n" + y + "yy\n\r\n", x + " " + y + " xxxx_1\r\n"},  // only in a skipped part
  };
  for (const auto& c : cases) {
    startAfresh();
    fake.files["r"] = FakeFile{c.roster};
    EXPECT_EQ(run({"r", "p"}), 0);
    EXPECT_EQ(err(),
              "roundrobin: warning: a line in roster 'r' holds an LF byte; roster lines end with "
              "CR LF\n");
    EXPECT_EQ(out(), "Round 1\r\n");
    EXPECT_EQ(fake.files["p"].bytes, c.pairs);
  }
}

// Only a whole mark, at the very start, is one.
TEST_F(SchedulerRun, AByteOrderMarkIsTheRostersFirstBytesAndAWholeMark) {
  const std::string warning =
      "roundrobin: warning: roster 'r' begins with a byte-order mark; save it without the mark, as "
      "ANSI or UTF-8\n";
  struct {
    const char* label;
    std::string roster;
    bool warns;
  } cases[] = {
      {"UTF-16 LE's mark alone on the first line", "\xFF\xFE\r\nB\r\n", true},
      {"UTF-16 BE's mark alone on the first line", "\xFE\xFF\r\nB\r\n", true},
      {"UTF-8's mark alone on the first line", "\xEF\xBB\xBF\r\nB\r\n", true},
      {"UTF-16 LE's mark as the whole roster", "\xFF\xFE", true},
      {"the first two of UTF-8's three bytes", "\xEF\xBB\r\nB\r\n", false},
      {"UTF-8's mark with its last byte wrong",
       "\xEF\xBB\xBE"
       "A\r\nB\r\n",
       false},
      {"one byte of a UTF-16 mark", "\xFF\r\nB\r\n", false},
      {"two bytes that are no mark",
       "\xFF\xFF"
       "A\r\nB\r\n",
       false},
      {"a mark at the start of the second line",
       "A\r\n\xFF\xFE"
       "B\r\n",
       false},
      {"a mark after the first byte",
       " \xEF\xBB\xBF"
       "A\r\nB\r\n",
       false},
      {"an empty roster", "", false},
  };
  for (const auto& c : cases) {
    startAfresh();
    fake.files["r"] = FakeFile{c.roster};
    EXPECT_EQ(run({"r", "p"}), 0) << c.label;
    EXPECT_EQ(err(), c.warns ? warning : "") << c.label;
  }
}

TEST_F(SchedulerRun, APairingFileThatIsStandardOutputsFileGetsTheLinesAsWithNoName) {
  for (const char* name : {FakeSystem::Out, "/dev/stdout"}) {
    startAfresh();
    fake.files[FakeSystem::Out].device = false;  // a disk file, which a create would empty
    fake.files[FakeSystem::Out].bytes = "log\r\n";
    fake.links["/dev/stdout"] = FakeSystem::Out;
    fake.files["r"] = FakeFile{"A\r\nB\r\nC\r\n"};
    EXPECT_EQ(run({"r", name, "Spring"}), 0) << name;
    EXPECT_EQ(out(),
              "log\r\nRound 1\r\nB C Spring_1\r\nRound 2\r\nA C Spring_2\r\nRound 3\r\n"
              "A B Spring_3\r\n")
        << name;
    EXPECT_EQ(fake.requestLog().find("truncate"), std::string::npos) << name;
  }
}

TEST_F(SchedulerRun, NoWordsReadStandardInputAndWriteStandardOutput) {
  fake.files[FakeSystem::In].bytes = "A\r\nB\r\nC\r\n";
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(out(), "Round 1\r\nB C xxxx_1\r\nRound 2\r\nA C xxxx_2\r\nRound 3\r\nA B xxxx_3\r\n");
  EXPECT_EQ(fake.requestLog().find("open"), std::string::npos);
}

}  // namespace
