// The line rules, read the way the roster is read, through the fake system.
#include "textio/text_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_system.h"
#include "tests/test_shorthands.h"
#include "textio/io_result.h"

using namespace roundrobin;

namespace {

class TextReading : public ::testing::Test {
 protected:
  void SetUp() override { startAfresh(); }

  // A new fake and a new file: no request, counter or byte carries over from
  // the case before.
  void startAfresh() {
    fake = FakeSystem{};
    file = TextFile{};
    startFromNothing(fake);
  }

  void openFile(const std::string& bytes, uint16_t chunk = UINT16_MAX) {
    fake.files["roster"] = FakeFile{bytes, false, SIZE_MAX, chunk};
    bind(file, text("roster"));
    openForReading(file);
  }

  // The loop the roster is read with.
  std::vector<std::string> readLines() {
    std::vector<std::string> lines;
    while (!atEnd(file) && lines.size() < 100) {
      Str255 name;
      readString(file, name, 255);
      lines.emplace_back(reinterpret_cast<const char*>(name.chars), name.length);
      skipLine(file);
    }
    return lines;
  }

  FakeSystem fake;
  TextFile file = {};
};

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
  bool lineFeedSkipped = false;  // an LF that ended no line was in a skipped part
};

std::string repeat(char c, size_t n) {
  return std::string(n, c);
}

TEST_F(TextReading, LineRulesHoldByteForByte) {
  const std::vector<LineCase> cases = {
      {"no bytes", "", {}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"no line end at the end", "A\r\nB", {"A", "B"}},
      {"lone CR", "A\rB\r\n", {"A", "B"}},
      {"lone LF", "A\nB\r\n", {"A\nB"}},
      {"LF-only line ends", "A\nB\n", {"A\nB\n"}},
      {"LF then CR", "A\n\rB", {"A\n", "B"}},
      {"blank line", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"one empty line", "\r\n", {""}},
      {"^Z after a line",
       "A\r\n\x1A"
       "B\r\n",
       {"A"}},
      {"^Z inside a line",
       "A\x1A"
       "B\r\n",
       {"A"}},
      {"^Z in place of the LF", "A\r\x1A", {"A"}},
      {"^Z first",
       "\x1A"
       "A\r\n",
       {}},
      {"300 characters", repeat('x', 300) + "\r\nB\r\n", {repeat('x', 255), "B"}},
      {"CR as byte 128, LF as 129", repeat('y', 127) + "\r\nB\r\n", {repeat('y', 127), "B"}},
      {"LF-only, longer than a name",
       repeat('z', 200) + "\n" + repeat('z', 200) + "\n",
       {repeat('z', 200) + "\n" + repeat('z', 54)},
       true},
      {"LF-only, with no LF in the first 255 bytes",
       repeat('x', 255) + "\nBob\nCarol\n",
       {repeat('x', 255)},
       true},
      {"an LF in the skipped part of a CR line",
       repeat('w', 256) + "\n\r\nB\r\n",
       {repeat('w', 255), "B"},
       true},
  };
  for (const LineCase& c : cases) {
    startAfresh();
    openFile(c.bytes);
    EXPECT_EQ(readLines(), c.lines) << c.label;
    EXPECT_EQ(IoResult, 0) << c.label;
    EXPECT_EQ(file.lineFeedSkipped, c.lineFeedSkipped) << c.label;
  }
}

TEST_F(TextReading, LinesSurviveAnyFillSize) {
  // A pipe or console hands over fewer bytes than asked; the lines stay the same.
  const std::string bytes = "Ann\r\n\r\nBo b\r\n" + repeat('q', 260) +
                            "\r\n\x1A"
                            "rest";
  for (uint16_t chunk : {1, 2, 3, 7, 127, 128}) {
    startAfresh();
    openFile(bytes, chunk);
    EXPECT_EQ(readLines(), (std::vector<std::string>{"Ann", "", "Bo b", repeat('q', 255)}))
        << "chunk " << chunk;
  }
}

TEST_F(TextReading, EachFillIsOneRequestFor128Bytes) {
  openFile(repeat('a', 200) + "\r\n");
  readLines();
  std::vector<uint16_t> counts;
  for (const FakeRequest& r : fake.requests) {
    if (r.op == "read") counts.push_back(r.count);
  }
  EXPECT_EQ(counts, (std::vector<uint16_t>{128, 128, 128}));
}

TEST_F(TextReading, NoFillAfterTheLastCharacterThatFits) {
  // Three fills of 85 bytes give exactly 255: a fourth would wait on a console.
  openFile(repeat('a', 300) + "\r\n", 85);
  Str255 name;
  readString(file, name, 255);
  EXPECT_EQ(name.length, 255);
  EXPECT_EQ(fake.requestLog(), "open read read read");
}

TEST_F(TextReading, AReadFailureEndsTheDataAndStays) {
  openFile(repeat('a', 200) + "\r\nB\r\n");
  fake.failCall("read", 2, 5);
  Str255 name;
  readString(file, name, 255);
  EXPECT_EQ(name.length, 128);  // the characters taken before the failure
  EXPECT_EQ(IoResult, 5);
  size_t requests = fake.requests.size();
  skipLine(file);
  EXPECT_TRUE(atEnd(file));
  readString(file, name, 255);
  EXPECT_EQ(name.length, 0);
  EXPECT_EQ(fake.requests.size(), requests);  // nothing more is asked of the system
}

TEST_F(TextReading, ReadingAFileNotOpenForInputStores104) {
  bind(file, text("out"));
  openForWriting(file);
  EXPECT_TRUE(atEnd(file));
  EXPECT_EQ(IoResult, IoNotOpenForInput);
  Str255 name = {3, {'o', 'l', 'd'}};
  readString(file, name, 255);
  EXPECT_EQ(name.length, 0);
}

TEST_F(TextReading, APendingFailureMakesEveryFileEndAtOnce) {
  openFile("A\r\nB\r\n");
  IoResult = 2;
  EXPECT_TRUE(atEnd(file));
  EXPECT_EQ(fake.requestLog(), "open");
}

}  // namespace
