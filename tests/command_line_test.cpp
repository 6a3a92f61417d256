// The word rules: separators are every byte up to 20h, and there is no quoting.
#include "scheduler/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace roundrobin;

namespace {

// One command line and the words expected from it. Where one part ends a word ends too, so an
// empty part adds none.
struct WordCase {
  std::vector<const char*> argv;  // the parts after the program's name
  std::vector<std::string> words;
};

// Copies by length, so the word needs no terminating zero.
std::string wordText(ByteText word) {
  return std::string(reinterpret_cast<const char*>(word.bytes), word.length);
}

TEST(CommandLine, WordRules) {
  // 80h and FFh must stay in words, so bytes have to compare as unsigned; 21h is the lowest byte
  // that is kept.
  const std::vector<WordCase> cases = {
      {{}, {}},
      {{"r.txt", "p.txt"}, {"r.txt", "p.txt"}},
      {{"  r.txt\t", "\x01p.txt\x1f", "", "tag\x7f"}, {"r.txt", "p.txt", "tag\x7f"}},
      {{"a b\tc\nd"}, {"a", "b", "c", "d"}},
      {{"r", "p", "\"Spring Open\""}, {"r", "p", "\"Spring", "Open\""}},
      {{"\x80\xff", "\x21"}, {"\x80\xff", "!"}},
      {{" ", "\t\t"}, {}},
  };
  for (const WordCase& c : cases) {
    CommandTail tail{c.argv.data(), static_cast<int>(c.argv.size())};
    EXPECT_EQ(argumentCount(tail), static_cast<int16_t>(c.words.size()));
    for (size_t k = 1; k <= c.words.size(); ++k) {
      EXPECT_EQ(wordText(argumentWord(tail, static_cast<int16_t>(k))), c.words[k - 1]);
    }
    // Words count from 1; one past the last must come back empty, which for an empty tail is word
    // 1.
    EXPECT_EQ(argumentWord(tail, static_cast<int16_t>(c.words.size() + 1)).length, 0u);
  }
}

TEST(CommandLine, TheCountStopsAtTheLargest16BitValue) {
  std::string many;
  // 40000 words pass 32767; cut to 16 signed bits the count would be -25536.
  for (int i = 0; i < 40000; ++i) many += "w ";
  const char* parts[] = {many.c_str()};
  EXPECT_EQ(argumentCount(CommandTail{parts, 1}), INT16_MAX);
}

TEST(CommandLine, AWordLongerThanAStringIsKeptWhole) {
  // A one-byte length would turn 1000 into 232.
  std::string word(1000, 'w');
  const char* parts[] = {word.c_str()};
  EXPECT_EQ(argumentWord(CommandTail{parts, 1}, 1).length, 1000u);
}

}  // namespace
