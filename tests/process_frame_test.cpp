// Start-up and termination, through the fake system.
#include "textio/process_frame.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_system.h"
#include "tests/test_shorthands.h"
#include "textio/device_errors.h"
#include "textio/failure_report.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"
#include "textio/text_writing.h"

using namespace roundrobin;

namespace {

// Checks what starting, ending and breaking off a process leave behind: the exit status, the bytes
// handed over and the error text. Both fixtures begin with startFromNothing, because IoResult,
// FirstFailure and the standard files are globals that the tests share. Tests then write through
// the standard files, schedule a break or a failing call in the fake, and end the process. The end
// arrives as a Terminated exception, so a test can go on to examine what the fake recorded. The
// last test calls the report directly and checks its wording.
class ProcessFrame : public ::testing::Test {
 protected:
  void SetUp() override { startFromNothing(fake); }
  FakeSystem fake;
};

TEST_F(ProcessFrame, StartOpensTheStandardFilesWithoutARequest) {
  // Stale values go in first, so the zeros expected below can only come from startProcess.
  IoResult = 7;
  StdOutput.bufferPos = 5;
  startProcess();
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(StdInput.mode, Input);
  EXPECT_EQ(StdInput.handle, 0);
  EXPECT_EQ(StdOutput.mode, Output);
  EXPECT_EQ(StdOutput.handle, 1);
  EXPECT_EQ(StdOutput.bufferPos, 0);
  EXPECT_TRUE(fake.requests.empty());
}

// Every entry starts so: a closed standard handle with no stand-in ends the
// process with 1 before a file or a hook is touched, with the stand-in named.
TEST_F(ProcessFrame, BeginEndsAtAMissingStandInHavingOpenedNothing) {
  fake.missingStandIn = MissingStandIn{1, 24};
  EXPECT_THROW(beginProcess(fake, fake.description, "a pipe"), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{1});
  EXPECT_EQ(fake.hookInstalls, 0);
  EXPECT_EQ(fake.requestLog(), "write");
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes,
            "roundrobin: cannot open a pipe in place of closed standard output: " +
                std::string(fake.describe(24)) + "\n");
}

TEST_F(ProcessFrame, BeginWithEveryStandInStartsTheProcess) {
  beginProcess(fake, fake.description, "a pipe");
  EXPECT_EQ(fake.hookInstalls, 1);
  EXPECT_EQ(StdOutput.mode, Output);
  EXPECT_TRUE(fake.requests.empty());
}

TEST_F(ProcessFrame, EndHandsOverWhatStandardOutputBuffersAndExitsWithTheCode) {
  startProcess();
  writeString(StdOutput, literalText("Round 1"), 0);
  writeLineEnd(StdOutput);
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{0});
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, "Round 1\r\n");
  EXPECT_EQ(StdInput.mode, Closed);
  EXPECT_EQ(StdOutput.mode, Closed);
  // Standard output's handle is the parent's: handed over, not closed.
  EXPECT_EQ(fake.commits, std::vector<Handle>{StdOutputHandle});
  EXPECT_EQ(fake.requestLog(), "write");
}

// What the system still held of standard output and could not hand to its
// device fails the run as a write would.
TEST_F(ProcessFrame, AFailedCommitOfStandardOutputFailsTheRun) {
  startProcess();
  writeString(StdOutput, literalText("Round 1"), 0);
  writeLineEnd(StdOutput);
  fake.failCall("commit", 1, DeviceErrorBase, CodeSource::Device);
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{1});
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes,
            "roundrobin: cannot write standard output: write-protected medium\n");
}

}  // namespace

namespace {

// Starts the process in SetUp, so standard output is open and the break hook installed before a
// test body runs.
class Termination : public ::testing::Test {
 protected:
  void SetUp() override {
    startFromNothing(fake);
    startProcess();
  }
  // A one-digit round makes 9 bytes, "Round 1" plus CR LF, which is the figure behind the transfer
  // sizes expected below.
  void writeProgress(int round) {
    writeString(StdOutput, literalText("Round "), 0);
    writeInteger(StdOutput, round, 0);
    writeLineEnd(StdOutput);
  }
  FakeSystem fake;
};

TEST_F(Termination, TheBreakHookIsInForceFromStartToEnd) {
  EXPECT_EQ(fake.hookInstalls, 1);
  EXPECT_EQ(fake.breakHook, &breakHook);
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.hookRestores, 1);
  EXPECT_EQ(fake.breakHook, nullptr);
}

TEST_F(Termination, ABreakDuringTheLastTransferEndsWith255AndSendsNoByteTwice) {
  writeProgress(1);
  writeProgress(2);
  // Calls are counted from 1. Nothing has been written yet, so this hits the transfer of both
  // lines, 2 x 9 = 18 bytes, made by endProcess.
  fake.breakDuring("write", 1);
  EXPECT_THROW(endProcess(0), Terminated);
  // The break's 255 wins over the 0 given to endProcess.
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{255});
  // The interrupted transfer was abandoned; the second pass found the buffer empty.
  EXPECT_EQ(fake.writeCounts(StdOutputHandle), (std::vector<uint16_t>{18, 0}));
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "");
  EXPECT_EQ(StdOutput.mode, Closed);
}

TEST_F(Termination, ABreakDuringTheRoundsHandsOverStandardOutputButLosesThePairingBuffer) {
  TextFile pairs = {};
  bind(pairs, literalText("pairs"));
  openForWriting(pairs);
  for (int round = 1; round <= 4; ++round) {
    writeProgress(round);
    for (int line = 0; line < 3; ++line) {
      writeString(pairs, literalText("Somebody Else xxxx_1"), 0);
      writeLineEnd(pairs);
    }
  }
  ASSERT_EQ(fake.writesTo(5).size(), 2u);  // 264 bytes of lines: two blocks went out
  fake.breakDuring("write", 3);
  const std::string longLine(200, 'x');
  EXPECT_THROW(writeString(pairs, text(longLine), 0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{255});
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, "Round 1\r\nRound 2\r\nRound 3\r\nRound 4\r\n");
  EXPECT_EQ(fake.files["pairs"].bytes.size(), 256u);  // only what went before the break
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "");
}

TEST_F(Termination, TheFirstFailureIsReportedAndTheStatusIs1) {
  TextFile roster = {};
  bind(roster, literalText("nope"));
  openForReading(roster);  // the fake has no such file: code 2
  close(roster);           // 103 replaces the code, not the first failure
  // The end is asked for with 0, but the recorded first failure turns the status into 1.
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{1});
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "roundrobin: cannot open 'nope': system code 2\n");
}

TEST_F(Termination, AFailureWhileClosingStandardOutputIsReportedAndTheEndGoesOn) {
  writeProgress(1);
  // The first write is the one that closing standard output makes, so this failure arises inside
  // endProcess and must still reach the report and the status.
  fake.failCall("write", 1, 160, CodeSource::Device);
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{1});
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes,
            "roundrobin: cannot write standard output: write fault\n");
  // The hook is given back even though the close failed.
  EXPECT_EQ(fake.hookRestores, 1);
}

TEST_F(Termination, ABreakWhileTheFailureIsReportedEndsWith255) {
  TextFile roster = {};
  bind(roster, literalText("nope"));
  openForReading(roster);
  fake.breakDuring("write", 2);  // the first write is the empty close of StdOutput
  // The recorded failure alone would give status 1; the break during its report raises that to 255
  // and leaves standard error empty.
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{255});
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "");
}

TEST_F(Termination, ABreakCodeIsNeverTurnedIntoAFailureStatus) {
  // A failure is both pending and recorded, so an ordinary end would report it with status 1.
  // Calling the hook directly must do neither.
  IoResult = 5;
  FirstFailure = FailureRecord{{5, CodeSource::System}, FailedStep::Read, &StdInput};
  EXPECT_THROW(breakHook(), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{255});
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "");
}

// Pairs a failure with the text expected between the "roundrobin: " prefix and the final newline.
struct ReportCase {
  FailureRecord failure;
  std::string line;
};

TEST_F(Termination, ReportWording) {
  TextFile named = {};
  bind(named, literalText("pairs.txt"));
  const std::string name100(100, 'n');
  TextFile longNamed = {};
  bind(longNamed, text(name100));
  const std::string shown = "'" + name100.substr(0, 79) + "...'";
  const std::vector<ReportCase> cases = {
      // Refused for its length before any request, whatever code the system has for it.
      {{{36, System}, FailedStep::Open, &longNamed},
       "cannot open " + shown + ": file names are limited to 79 bytes"},
      {{{3, System}, FailedStep::Create, &longNamed},
       "cannot create " + shown + ": file names are limited to 79 bytes"},
      {{{IoNotOpen, TextLayer}, FailedStep::Close, &longNamed},
       "cannot close " + shown + ": file not open"},
      {{{IoWriteIncomplete, TextLayer}, FailedStep::Write, &named},
       "cannot write 'pairs.txt': disk full"},
      {{{IoSameFile, TextLayer}, FailedStep::Create, &named},
       "cannot create 'pairs.txt': it is the file being read"},
      {{{IoStandardErrorFile, TextLayer}, FailedStep::Create, &named},
       "cannot create 'pairs.txt': it is the file standard error writes"},
      {{{IoMaybeBeingRead, TextLayer}, FailedStep::Create, &named},
       "cannot create 'pairs.txt': it may be the file being read"},
      {{{IoMaybeStandardOutput, TextLayer}, FailedStep::Create, &named},
       "cannot create 'pairs.txt': it may be standard output's file"},
      {{{IoMaybeStandardError, TextLayer}, FailedStep::Create, &named},
       "cannot create 'pairs.txt': it may be standard error's file"},
      {{{152, Device}, FailedStep::Open, &named}, "cannot open 'pairs.txt': device not ready"},
      {{{150, Device}, FailedStep::Create, &named},
       "cannot create 'pairs.txt': write-protected medium"},
      {{{161, Device}, FailedStep::Read, &StdInput}, "cannot read standard input: read fault"},
      // A device error with no words of its own reads as the system says.
      {{{181, Device}, FailedStep::Close, &named}, "cannot close 'pairs.txt': system code 181"},
      {{{13, System}, FailedStep::Open, &named}, "cannot open 'pairs.txt': system code 13"},
      // A system's own code of a text rule's or a device error's number is the system's.
      {{{101, System}, FailedStep::Write, &named}, "cannot write 'pairs.txt': system code 101"},
      {{{161, System}, FailedStep::Read, &named}, "cannot read 'pairs.txt': system code 161"},
      // A code the system has no words for is told by its number, every digit in order.
      {{{932, System}, FailedStep::Open, &named}, "cannot open 'pairs.txt': failure code 932"},
  };
  fake.wordlessCode = 932;
  for (const ReportCase& c : cases) {
    fake.files[FakeSystem::Err].bytes.clear();
    reportFailure(c.failure);
    EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "roundrobin: " + c.line + "\n");
  }
}

}  // namespace
