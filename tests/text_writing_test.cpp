// Writing: widths, decimal forms, the flush policy and failures, through the fake.
#include "textio/text_writing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/fake_system.h"
#include "tests/test_shorthands.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"

using namespace roundrobin;

namespace {

class TextWriting : public ::testing::Test {
 protected:
  void SetUp() override { startFromNothing(fake); }

  void openFile(const char* name, bool device = false) {
    fake.files[name].device = device;
    bind(file, text(name));
    openForWriting(file);
  }

  FakeSystem fake;
  TextFile file = {};
};

TEST_F(TextWriting, WidthsAndDecimalForms) {
  openFile("out");
  writeInteger(file, 0, 0);
  writeChar(file, '|', 0);
  writeInteger(file, -5, 0);
  writeChar(file, '|', 0);
  writeInteger(file, 42, 5);
  writeChar(file, '|', 0);
  writeInteger(file, 0, 3);  // one character, with a width
  writeChar(file, '|', 0);
  writeInteger(file, INT32_MIN, 0);
  writeChar(file, '|', 0);
  writeInteger(file, INT32_MAX, -3);
  for (int32_t edge : {9, 10, 99, 100, -10}) {
    writeChar(file, ',', 0);
    writeInteger(file, edge, 0);
  }
  writeChar(file, 'c', 3);
  writeString(file, text("abcd"), 2);
  writeString(file, text("ab"), 4);
  writeString(file, text(""), 3);
  writeString(file, text("x"), -20);
  writeChar(file, '|', 0);
  writeLineEnd(file);
  close(file);
  EXPECT_EQ(fake.files["out"].bytes,
            "0|-5|   42|  0|-2147483648|2147483647,9,10,99,100,-10  cabcd  ab   x|\r\n");
  EXPECT_EQ(IoResult, 0);
}

// Texts of the lengths where the copy changes its form, and round numbers,
// behind leads of 0 to 127 bytes, so that they start all over the buffer and
// many are split at its end.
TEST_F(TextWriting, TextsOfEveryFormArriveWholeWhereverTheyStart) {
  openFile("out");
  std::string source(300, 0);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 53);
  std::string expected;
  for (uint32_t offset = 0; offset < TextBufferSize; ++offset) {
    for (uint32_t length :
         {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 127u, 128u, 255u}) {
      std::string lead(offset, '.');
      const ByteText bytes{reinterpret_cast<const uint8_t*>(source.data()) + length % 7, length};
      Str255 kept;  // and the same text kept as a name is, which has its own short copy
      storeString(kept, bytes);
      writeString(file, text(lead.c_str()), 0);
      writeString(file, bytes, 0);
      writeString(file, kept, 0);
      writeInteger(file, static_cast<int32_t>(offset % 100), 0);
      writeLineEnd(file);
      const std::string written = source.substr(length % 7, length);
      expected += lead + written + written.substr(0, MaxStringLength) +
                  std::to_string(offset % 100) + "\r\n";
    }
  }
  close(file);
  EXPECT_EQ(fake.files["out"].bytes, expected);
  std::vector<uint16_t> counts = fake.writeCounts(5);
  ASSERT_FALSE(counts.empty());
  counts.pop_back();  // the rest, at close
  for (uint16_t count : counts) ASSERT_EQ(count, TextBufferSize);
  EXPECT_EQ(IoResult, 0);
}

TEST_F(TextWriting, ADiskFileGetsWhole128ByteBlocksAndTheRestAtClose) {
  openFile("out");
  for (int i = 0; i < 127; ++i) writeChar(file, 'a', 0);
  EXPECT_TRUE(fake.writesTo(5).empty());
  writeChar(file, 'b', 0);  // the 128th byte sends the block
  EXPECT_EQ(fake.writeCounts(5), (std::vector<uint16_t>{128}));
  writeString(file, text("line one"), 0);
  writeLineEnd(file);          // not a device: the line waits
  writeInteger(file, 7, 300);  // a field wider than the buffer
  EXPECT_EQ(fake.writeCounts(5), (std::vector<uint16_t>{128, 128, 128}));
  close(file);
  EXPECT_EQ(fake.writeCounts(5), (std::vector<uint16_t>{128, 128, 128, 54}));
  EXPECT_EQ(fake.files["out"].bytes.size(), 438u);
  EXPECT_EQ(fake.requests.back().op, "close");
}

TEST_F(TextWriting, ADeviceGetsEveryLineAtItsEnd) {
  openFile("console", true);
  writeString(file, text("Round "), 0);
  writeInteger(file, 1, 0);
  EXPECT_TRUE(fake.writesTo(5).empty());
  writeLineEnd(file);
  EXPECT_EQ(fake.writesTo(5).back().bytes, "Round 1\r\n");
  // A long line goes in a full block and then the rest at its end.
  writeString(file, text(std::string(130, 'n').c_str()), 0);
  writeLineEnd(file);
  EXPECT_EQ(fake.writeCounts(5), (std::vector<uint16_t>{9, 128, 4}));
  close(file);
  EXPECT_EQ(fake.writeCounts(5), (std::vector<uint16_t>{9, 128, 4, 0}));
}

TEST_F(TextWriting, TwoFilesOnOneHandleKeepTheirLinesWholeAndInOrder) {
  fake.files[FakeSystem::Out].device = false;  // standard output redirected to a file
  bind(StdOutput, text(""));
  openForWriting(StdOutput);
  bind(file, text(""));
  openForWriting(file);
  for (int round = 1; round <= 20; ++round) {
    writeString(StdOutput, text("Round "), 0);
    writeInteger(StdOutput, round, 0);
    writeLineEnd(StdOutput);
    writeString(file, text("some pairing line for this round"), 0);
    writeLineEnd(file);
  }
  close(file);
  std::string expected;
  for (int round = 1; round <= 20; ++round) {
    expected += "Round " + std::to_string(round) + "\r\nsome pairing line for this round\r\n";
  }
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, expected);
  // Alone again on its handle, standard output is back to whole blocks.
  for (int i = 0; i < 10; ++i) writeLineEnd(StdOutput);
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, expected);
  close(StdOutput);
  std::string lineEnds;
  for (int i = 0; i < 10; ++i) lineEnds += "\r\n";
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, expected + lineEnds);
}

TEST_F(TextWriting, AFullDiskStores101AndStopsLaterWrites) {
  openFile("out");
  fake.files["out"].capacity = 200;
  for (int i = 0; i < 300; ++i) writeChar(file, 'a' + i % 26, 0);
  // The second block found room for 72 bytes only; later writes did nothing.
  EXPECT_EQ(IoResult, IoWriteIncomplete);
  EXPECT_EQ(fake.writeCounts(5), (std::vector<uint16_t>{128, 128}));
  close(file);
  EXPECT_EQ(fake.files["out"].bytes.size(), 200u);
  EXPECT_EQ(fake.requests.back().op, "close");
  EXPECT_EQ(file.mode, Closed);
}

TEST_F(TextWriting, BytesPlacedAfterAFailureInTheSameStepGoOutAtClose) {
  // A long text; a short name whose move fills the buffer; a round number.
  Str255 name;
  storeString(name, text("ABCDEFGH"));
  const struct {
    int lead;
    std::function<void(TextFile&)> step;
    const char* kept;
  } rows[] = {
      {0, [](TextFile& f) { writeString(f, text(std::string(130, 'x').c_str()), 0); }, "xx"},
      {124, [&](TextFile& f) { writeString(f, name, 0); }, "EFGH"},
      {127, [](TextFile& f) { writeInteger(f, 42, 0); }, "2"},
      {127, [](TextFile& f) { writeLineEnd(f); }, "\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kept);
    startFromNothing(fake = FakeSystem{});
    openFile("out");
    fake.failCall("write", 1, 28);
    writeString(file, text(std::string(row.lead, '.').c_str()), 0);
    row.step(file);
    EXPECT_EQ(IoResult, 28);
    writeString(file, text("dropped"), 0);
    close(file);
    // The failed block is lost; the bytes its step placed after it still reach the file.
    EXPECT_EQ(fake.files["out"].bytes, row.kept);
  }
}

TEST_F(TextWriting, ADeviceCountIsNotExamined) {
  openFile("printer", true);
  fake.shortWrite(1, 3);
  writeString(file, text("hello"), 0);
  writeLineEnd(file);
  EXPECT_EQ(IoResult, 0);
}

TEST_F(TextWriting, AShortCountOnADiskFileStores101) {
  openFile("out");
  fake.shortWrite(1, 3);
  writeString(file, text("hello"), 0);
  close(file);
  EXPECT_EQ(IoResult, IoWriteIncomplete);
  EXPECT_EQ(FirstFailure.step, FailedStep::Write);
}

TEST_F(TextWriting, WritingAFileNotOpenForOutputStores105) {
  fake.files["in"] = FakeFile{};
  bind(file, text("in"));
  openForReading(file);
  writeString(file, text("x"), 0);
  EXPECT_EQ(IoResult, IoNotOpenForOutput);
}

TEST_F(TextWriting, APendingFailureStopsEveryWriteButNotCloseOrCreate) {
  IoResult = 2;
  openFile("out");  // still created
  EXPECT_EQ(fake.requestLog(), "create truncate");
  writeString(file, text("abc"), 5);
  writeChar(file, 'x', 2);
  writeInteger(file, 12, 0);
  writeInteger(file, 123, 0);  // past the one-or-two-digit path
  writeLineEnd(file);
  EXPECT_EQ(file.bufferPos, 0);
  close(file);
  EXPECT_EQ(fake.requestLog(), "create truncate write close");
  EXPECT_EQ(IoResult, 2);
}

TEST_F(TextWriting, AnEmptyStringWithoutPaddingMakesNoCheck) {
  writeString(file, text(""), 0);  // file is Unbound
  EXPECT_EQ(IoResult, 0);
  writeString(file, text(""), 1);
  EXPECT_EQ(IoResult, IoNotOpenForOutput);
}

}  // namespace

#ifdef ROUNDROBIN_CHECKED
// The fixed moves stand on bufferPos being below the buffer's size between
// operations: a test build stops at once where that does not hold.
TEST(TextWritingBound, ABufferLeftFullBetweenOperationsStopsATestBuild) {
  FakeSystem fake;
  startFromNothing(fake);
  TextFile file = {};
  bind(file, literalText("out"));
  openForWriting(file);
  file.bufferPos = TextBufferSize;  // as a write that forgot its flush would leave it
  EXPECT_DEATH(writeChar(file, 'x', 0), "");
  EXPECT_DEATH(writeLineEnd(file), "");
}
#endif
