// The rules that guard a file at its open, row by row: what the handle the
// open gave, the roster's handle and the two standard handles stand for, as
// a platform answers them, and what the open then does.
#include "textio/file_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/fake_system.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"

using namespace roundrobin;

namespace {

// Numbered as a platform numbers its files: on volume 1 unless told.
FileFacts facts(FileKind kind, uint8_t number = 0) {
  FileFacts f = {};
  f.kind = kind;
  f.identified = number != 0;
  f.identity.bytes[0] = 1;
  f.identity.bytes[1] = number;
  f.identity.volumeKnown = true;
  f.identity.volumeLength = 1;
  return f;
}

FileFacts regular(uint8_t number) {
  return facts(FileKind::Regular, number);
}

FileFacts stream(uint8_t number) {
  return facts(FileKind::Stream, number);
}

FileFacts untold(FileKind kind, uint16_t code) {
  FileFacts f = facts(kind);
  f.failure = Failure{code, CodeSource::System};
  return f;
}

// The file on another volume, or on one a handle does not tell (0), with
// its last write and size.
FileFacts onVolume(FileFacts f, uint8_t volume, uint8_t lastWrite = 7, uint8_t size = 64) {
  f.identity.bytes[0] = volume;
  f.identity.volumeKnown = volume != 0;
  f.identity.check[0] = lastWrite;
  f.identity.check[1] = size;
  return f;
}

// As Windows tells a file: its volume may differ through another handle.
FileFacts disagreeing(FileFacts f) {
  f.identity.volumeMayDisagree = true;
  return f;
}

enum class Outcome { Truncated, Kept, Shared, Refused };

struct Row {
  const char* what;
  FileFacts opened;               // what the pairing file's handle stands for
  std::optional<FileFacts> read;  // the roster's handle, when one is read
  FileFacts output;
  FileFacts error;
  Outcome outcome;
  Failure refusal = {};
};

const FileFacts ClosedHandle = facts(FileKind::Nothing);
const FileFacts Terminal = facts(FileKind::Device);

constexpr Failure system(uint16_t code) {
  return Failure{code, CodeSource::System};
}

const Row rows[] = {
    {"another file", regular(1), regular(2), regular(3), regular(4), Outcome::Truncated},
    {"a handle whose query failed", untold(FileKind::Unknown, 12), regular(1), Terminal, Terminal,
     Outcome::Refused, system(12)},
    {"a query that failed and left no code", untold(FileKind::Unknown, 0), std::nullopt, Terminal,
     Terminal, Outcome::Refused, textLayerFailure(IoMaybeBeingRead)},
    {"a device, the one standard output writes", facts(FileKind::Device, 3), std::nullopt,
     facts(FileKind::Device, 3), Terminal, Outcome::Kept},
    {"a block device", facts(FileKind::Block, 4), regular(5), Terminal, Terminal, Outcome::Kept},
    {"a block device being read", facts(FileKind::Block, 4), facts(FileKind::Block, 4), Terminal,
     Terminal, Outcome::Refused, textLayerFailure(IoSameFile)},
    {"a folder", facts(FileKind::Folder, 4), std::nullopt, Terminal, Terminal, Outcome::Refused,
     system(21)},
    {"a closed stream's stand-in", facts(FileKind::StandIn, 4), std::nullopt, Terminal, Terminal,
     Outcome::Refused, system(2)},
    {"the roster", regular(5), regular(5), regular(6), regular(6), Outcome::Refused,
     textLayerFailure(IoSameFile)},
    {"a roster whose query failed", regular(5), untold(FileKind::Unknown, 12), Terminal, Terminal,
     Outcome::Refused, textLayerFailure(IoMaybeBeingRead)},
    {"a roster on a FIFO of the same number", regular(5), stream(5), Terminal, Terminal,
     Outcome::Truncated},
    {"the roster's number on another volume", regular(5), onVolume(regular(5), 2), Terminal,
     Terminal, Outcome::Truncated},
    {"the roster's number on a volume that may be the same", regular(5),
     disagreeing(onVolume(regular(5), 2)), Terminal, Terminal, Outcome::Refused,
     textLayerFailure(IoMaybeBeingRead)},
    {"standard output's file", regular(5), regular(6), regular(5), regular(5), Outcome::Shared},
    {"standard output's file on another volume", regular(5), std::nullopt, onVolume(regular(5), 2),
     Terminal, Outcome::Truncated},
    {"standard output's number on a volume that may be the same", regular(5), std::nullopt,
     disagreeing(onVolume(regular(5), 2)), Terminal, Outcome::Refused,
     textLayerFailure(IoMaybeStandardOutput)},
    {"standard output's file on a volume its handle does not tell", onVolume(regular(5), 9),
     std::nullopt, onVolume(regular(5), 0), Terminal, Outcome::Shared},
    {"another file of that number, where the volume is not told", onVolume(regular(5), 9),
     std::nullopt, onVolume(regular(5), 0, 7, 65), Terminal, Outcome::Truncated},
    {"standard output unknown", regular(5), std::nullopt, untold(FileKind::Unknown, 12), regular(5),
     Outcome::Refused, textLayerFailure(IoMaybeStandardOutput)},
    {"standard output closed", regular(5), std::nullopt, ClosedHandle, Terminal,
     Outcome::Truncated},
    {"standard output on a file it cannot tell", regular(5), std::nullopt, facts(FileKind::Regular),
     Terminal, Outcome::Truncated},
    {"standard error's file", regular(5), regular(6), regular(6), regular(5), Outcome::Refused,
     textLayerFailure(IoStandardErrorFile)},
    {"standard error's number on a volume that may be the same", regular(5), std::nullopt, Terminal,
     disagreeing(onVolume(regular(5), 2)), Outcome::Refused,
     textLayerFailure(IoMaybeStandardError)},
    {"standard error unknown", regular(5), std::nullopt, Terminal, untold(FileKind::Unknown, 12),
     Outcome::Refused, textLayerFailure(IoMaybeStandardError)},
    {"standard output's pipe", stream(7), regular(7), stream(7), Terminal, Outcome::Shared},
    {"a pipe, standard output unknown", stream(7), std::nullopt, untold(FileKind::Unknown, 12),
     untold(FileKind::Unknown, 12), Outcome::Kept},
    {"standard error's pipe", stream(7), std::nullopt, Terminal, stream(7), Outcome::Kept},
    {"a pipe that cannot be told", facts(FileKind::Stream), std::nullopt, facts(FileKind::Stream),
     Terminal, Outcome::Kept},
    // The run holds the roster's pipe open: no other reader would take the lines.
    {"the roster's pipe", stream(7), stream(7), Terminal, Terminal, Outcome::Refused,
     textLayerFailure(IoSameFile)},
    {"a pipe, the roster's query failed", stream(7), untold(FileKind::Unknown, 12), Terminal,
     Terminal, Outcome::Refused, textLayerFailure(IoMaybeBeingRead)},
    {"another pipe than the roster's", stream(7), stream(8), Terminal, Terminal, Outcome::Kept},
};

// The pairing file "p" holds bytes before each row; the roster "r" is open
// for reading when the row has one. The handles' facts are then as the row says.
TEST(FileGuard, EveryRowOfTheRulesIsDecidedOnTheHandle) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeSystem fake;
    startFromNothing(fake);
    fake.files["r"] = FakeFile{"A\r\n"};
    fake.files["p"] = FakeFile{"last week"};
    TextFile roster = {};
    if (row.read) {
      bind(roster, literalText("r"));
      openForReading(roster);
      ASSERT_EQ(roster.mode, Input);
      fake.handleFacts[roster.handle] = *row.read;
    }
    const Handle pairsHandle = row.read ? 6 : 5;  // the fake's next handle
    fake.handleFacts[pairsHandle] = row.opened;
    fake.handleFacts[StdOutputHandle] = row.output;
    fake.handleFacts[StdErrorHandle] = row.error;
    TextFile pairs = {};
    bind(pairs, literalText("p"));
    openForWriting(pairs);
    EXPECT_EQ(fake.files["p"].bytes, row.outcome == Outcome::Truncated ? "" : "last week");
    EXPECT_EQ(pairs.mode, row.outcome == Outcome::Refused ? Closed : Output);
    const bool kept = row.outcome == Outcome::Truncated || row.outcome == Outcome::Kept;
    EXPECT_EQ(pairs.mode == Output && pairs.handle == pairsHandle, kept);
    EXPECT_EQ(pairs.mode == Output && pairs.handle == StdOutputHandle,
              row.outcome == Outcome::Shared);
    // A handle the run does not keep is let go at once.
    const bool letGo = fake.requestLog().find("close") != std::string::npos;
    EXPECT_EQ(letGo, !kept);
    EXPECT_EQ(FirstFailure.failure.code, row.refusal.code);
    EXPECT_EQ(FirstFailure.failure.source, row.refusal.source);
  }
}

// A file the open made holds nothing and is none of the files in use: no
// question is asked of it, and it is kept as it is.
TEST(FileGuard, AFileTheOpenMadeIsKeptUnasked) {
  FakeSystem fake;
  startFromNothing(fake);
  fake.handleFacts[StdOutputHandle] = untold(FileKind::Unknown, 12);
  fake.handleFacts[StdErrorHandle] = untold(FileKind::Unknown, 12);
  TextFile pairs = {};
  bind(pairs, literalText("new"));
  openForWriting(pairs);
  EXPECT_EQ(pairs.mode, Output);
  EXPECT_EQ(fake.requestLog(), "create");
  EXPECT_EQ(FirstFailure.failure.code, 0);
}

// A truncate that fails leaves the file unkept, with the system's words.
TEST(FileGuard, AFailedTruncateRefusesTheFile) {
  FakeSystem fake;
  startFromNothing(fake);
  fake.files["p"] = FakeFile{"last week"};
  fake.failCall("truncate", 1, 5);
  TextFile pairs = {};
  bind(pairs, literalText("p"));
  openForWriting(pairs);
  EXPECT_EQ(pairs.mode, Closed);
  EXPECT_EQ(fake.requestLog(), "create truncate close");
  EXPECT_EQ(FirstFailure.failure.code, 5);
  EXPECT_EQ(FirstFailure.step, FailedStep::Create);
}

// What an open for reading may keep: not a folder, not a closed stream's
// stand-in, not a handle the system says nothing of.
TEST(FileGuard, AReaderKeepsOnlyWhatCanBeRead) {
  const struct {
    const char* what;
    FileFacts opened;
    Failure refusal;
  } cases[] = {
      {"a regular file", regular(1), {}},
      {"a block device", facts(FileKind::Block, 2), {}},
      {"a device", Terminal, {}},
      {"a pipe", stream(3), {}},
      {"a folder", facts(FileKind::Folder, 4), system(21)},
      {"a closed stream's stand-in", facts(FileKind::StandIn, 5), system(2)},
      {"a query that failed", untold(FileKind::Unknown, 12), system(12)},
      {"a query that said nothing", untold(FileKind::Unknown, 0),
       textLayerFailure(IoMaybeBeingRead)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem fake;
    startFromNothing(fake);
    fake.files["r"] = FakeFile{"A\r\n"};
    fake.handleFacts[5] = c.opened;
    TextFile roster = {};
    bind(roster, literalText("r"));
    openForReading(roster);
    EXPECT_EQ(roster.mode, c.refusal.code == 0 ? Input : Closed);
    EXPECT_EQ(fake.requestLog(), c.refusal.code == 0 ? "open" : "open close");
    EXPECT_EQ(FirstFailure.failure.code, c.refusal.code);
    EXPECT_EQ(FirstFailure.failure.source, c.refusal.source);
  }
}

}  // namespace
