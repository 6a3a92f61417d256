// Drives the roster reader and the command-line words with arbitrary bytes.
//
// The first byte picks how many bytes each read hands over (a pipe or a
// console gives fewer than asked); the rest is both the roster file and, split
// at zero bytes, the command line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scheduler/command_line.h"
#include "scheduler/roster.h"
#include "scheduler/scheduler_state.h"
#include "tests/fake_system.h"
#include "textio/io_result.h"

using namespace roundrobin;

namespace {

// Unlike assert, this still stops the run when NDEBUG is defined; the fuzzer takes the abort as a
// crash and reports the input.
void require(bool holds) {
  if (!holds) abort();
}

// The line rules, written the plain way, to hold the reader to.
std::vector<std::string> expectedNames(const std::string& bytes) {
  std::vector<std::string> names;
  size_t at = 0;
  // Collects up to MaxSlots + 1 names: the one too many is what lets checkRoster expect
  // TooManyNames.
  while (at < bytes.size() && bytes[at] != '\x1A' && names.size() <= MaxSlots) {
    std::string name;
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\x1A') {
      // Bytes past MaxNameLength are dropped but still passed over, so an overlong line stays one
      // name.
      if (name.size() < MaxNameLength) name += bytes[at];
      ++at;
    }
    // CR LF counts as one line end and a lone LF as part of a name: "A\r\nB" gives A and B, "A\r"
    // only A, and "\r\r" two empty names.
    if (at < bytes.size() && bytes[at] == '\r') {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
    names.push_back(name);
  }
  return names;
}

bool beginsWithMark(const std::vector<std::string>& names) {
  if (names.empty()) return false;
  for (const char* mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
    if (names[0].rfind(mark, 0) == 0) return true;
  }
  return false;
}

void checkRoster(const std::string& bytes, uint16_t chunk) {
  FakeSystem fake;
  startFromNothing(fake);
  fake.files["roster"] = FakeFile{bytes, false, SIZE_MAX, chunk};
  bind(Scheduler.RosterFile, literalText("roster"));
  openForReading(Scheduler.RosterFile);
  RosterOutcome outcome = readRoster();

  std::vector<std::string> expected = expectedNames(bytes);
  require(Scheduler.slotCount >= 0 && Scheduler.slotCount <= MaxSlots);
  require((outcome == RosterOutcome::TooManyNames) == (expected.size() > MaxSlots));
  require(IoResult == 0);
  // Slots count from 1, so slot 1 is held against expected[0]. This runs after TooManyNames too:
  // whatever names were kept must match the start of the list.
  for (int16_t slot = 1; slot <= Scheduler.slotCount; ++slot) {
    const Str255& name = Scheduler.Roster[slot];
    require(name.length <= MaxNameLength);
    require(!holdsByte(name, '\r') && !holdsByte(name, '\x1A'));
    require(std::string(reinterpret_cast<const char*>(name.chars), name.length) ==
            expected[slot - 1]);
  }
  // Only a full read has to agree on the count; after TooManyNames, expected is longer than
  // slotCount may be.
  if (outcome == RosterOutcome::Read) require(Scheduler.slotCount == int16_t(expected.size()));
  require(rosterBeginsWithByteOrderMark() == beginsWithMark(expected));
}

void checkWords(const std::string& bytes) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the last byte so that the final part is added without a closing zero:
  // "a\0b" gives a and b, and no bytes at all give one empty part.
  for (size_t at = 0; at <= bytes.size(); ++at) {
    if (at == bytes.size() || bytes[at] == '\0') {
      parts.push_back(bytes.substr(start, at - start));
      start = at + 1;
    }
  }
  std::vector<const char*> argv;
  // The pointers lead into the strings of parts, which must stay unchanged while tail is in use.
  for (const std::string& part : parts) argv.push_back(part.c_str());
  CommandTail tail{argv.data(), static_cast<int>(argv.size())};
  int16_t count = argumentCount(tail);
  require(count >= 0);
  size_t total = 0;
  for (int16_t k = 1; k <= count; ++k) {
    ByteText word = argumentWord(tail, k);
    require(word.length > 0);
    for (uint32_t i = 0; i < word.length; ++i) require(word.bytes[i] > 0x20);
    total += word.length;
  }
  // Words that overlapped or were counted twice could add up to more than the input.
  require(total <= bytes.size());
  // Asking for the word after the last must give an empty one.
  require(argumentWord(tail, static_cast<int16_t>(count + 1)).length == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no read size to pick, and size - 1 below would wrap around.
  if (size == 0) return 0;
  uint16_t chunk = static_cast<uint16_t>(data[0] % 130 + 1);  // 1 to 130 bytes a read
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  checkRoster(bytes, chunk);
  checkWords(bytes);
  return 0;
}
