// Start-up and termination, through the fake system.
#include "textio/process_frame.h"

#include <gtest/gtest.h>

#include "tests/fake_system.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"
#include "textio/text_writing.h"

namespace {

class ProcessFrame : public ::testing::Test {
 protected:
  void SetUp() override { startFromNothing(fake); }
  FakeSystem fake;
};

TEST_F(ProcessFrame, StartOpensTheStandardFilesWithoutARequest) {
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

TEST_F(ProcessFrame, EndHandsOverWhatStandardOutputBuffersAndExitsWithTheCode) {
  startProcess();
  writeString(StdOutput, literalText("Round 1"), 0);
  writeLineEnd(StdOutput);
  EXPECT_THROW(endProcess(0), Terminated);
  EXPECT_EQ(fake.terminations, std::vector<uint8_t>{0});
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, "Round 1\r\n");
  EXPECT_EQ(StdInput.mode, Closed);
  EXPECT_EQ(StdOutput.mode, Closed);
}

}  // namespace
