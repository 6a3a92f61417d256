// The rules that guard a file from a create, row by row: what the name to be
// created, the name being read and the two standard handles stand for, as a
// platform answers them, and what the create then does.
#include "textio/create_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/fake_system.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"

namespace {

// Numbered as a platform numbers its files: on volume 1 unless told.
FileFacts facts(FileKind kind, uint8_t number = 0) {
  FileFacts f = {};
  f.kind = kind;
  // Number 0 leaves the file unidentified: its kind is known, but it cannot be matched with
  // another file.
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
  // The number is left at 0, so a name or handle whose lookup failed has no identity to compare
  // either.
  FileFacts f = facts(kind);
  f.failure = Failure{code, CodeSource::System};
  return f;
}

// The file on another volume, or on one a handle does not tell (0), with
// its last write and size.
FileFacts onVolume(FileFacts f, uint8_t volume, uint8_t lastWrite = 7, uint8_t size = 64) {
  f.identity.bytes[0] = volume;
  // With volume 0 the number and the check bytes are all that is left to compare. Two calls with
  // the default last write and size agree in those bytes; a size of 65 against 64 makes them
  // differ.
  f.identity.volumeKnown = volume != 0;
  f.identity.check[0] = lastWrite;
  f.identity.check[1] = size;
  return f;
}

// Created means that a create was requested, Shared that the file writes through standard output's
// handle without one, Refused that it stays closed and a failure is noted.
enum class Outcome { Created, Shared, Refused };

struct Row {
  const char* what;
  FileFacts named;
  std::optional<FileFacts> read;  // the roster's name, when one is read
  FileFacts output;
  FileFacts error;
  Outcome outcome;
  // Rows that are not refused keep the default, which the test compares too.
  Failure refusal = {};
};

// These two are set at run time, in the order of their definitions, so they have to stand above
// the rows that copy them.
const FileFacts Nothing = facts(FileKind::Nothing);
const FileFacts Terminal = facts(FileKind::Device);

constexpr Failure textRule(uint16_t code) {
  return Failure{code, CodeSource::TextRule};
}

// Some rows meet two rules at once and so fix which one wins: in "standard output's file" both
// handles are on file 5, and sharing comes before the refusal for standard error. Kind counts as
// well as number: a stream 5 is not the regular file 5, and a pipe is created with both handles
// unknown, where a regular file is refused. Where the handle does not tell its volume, equal check
// bytes give Shared, and a size of 65 against 64 gives Created.
const Row rows[] = {
    {"a new file", Nothing, regular(1), regular(1), regular(1), Outcome::Created},
    {"a path that cannot be walked, left to its create", untold(FileKind::Unwalkable, 13),
     regular(1), Terminal, Terminal, Outcome::Created},
    {"a name whose lookup failed", untold(FileKind::Unknown, 12), regular(1), Terminal, Terminal,
     Outcome::Refused, Failure{12, CodeSource::System}},
    {"a lookup that failed and left no code", untold(FileKind::Unknown, 0), std::nullopt, Terminal,
     Terminal, Outcome::Refused, textRule(IoMaybeBeingRead)},
    {"a device, named as standard output's", facts(FileKind::Device, 3), std::nullopt,
     facts(FileKind::Device, 3), Terminal, Outcome::Created},
    {"a folder", facts(FileKind::Folder, 4), std::nullopt, Terminal, Terminal, Outcome::Created},
    {"the roster", regular(5), regular(5), regular(5), regular(5), Outcome::Refused,
     textRule(IoSameFile)},
    {"a roster whose lookup failed", regular(5), untold(FileKind::Unknown, 12), Terminal, Terminal,
     Outcome::Refused, textRule(IoMaybeBeingRead)},
    {"a roster whose path cannot be walked now", regular(5), untold(FileKind::Unwalkable, 13),
     Terminal, Terminal, Outcome::Refused, textRule(IoMaybeBeingRead)},
    {"a roster whose name leads to nothing now", regular(5), Nothing, Terminal, Terminal,
     Outcome::Created},
    {"a roster on a FIFO of the same number", regular(5), stream(5), Terminal, Terminal,
     Outcome::Created},
    {"standard output's file", regular(5), regular(6), regular(5), regular(5), Outcome::Shared},
    {"standard output's file on another volume", regular(5), std::nullopt, onVolume(regular(5), 2),
     Terminal, Outcome::Created},
    {"standard output's file on a volume its handle does not tell", onVolume(regular(5), 9),
     std::nullopt, onVolume(regular(5), 0), Terminal, Outcome::Shared},
    {"another file of that number, where the volume is not told", onVolume(regular(5), 9),
     std::nullopt, onVolume(regular(5), 0, 7, 65), Terminal, Outcome::Created},
    {"standard output unknown", regular(5), std::nullopt, untold(FileKind::Unknown, 12), regular(5),
     Outcome::Refused, textRule(IoMaybeStandardOutput)},
    {"standard output closed", regular(5), std::nullopt, Nothing, Terminal, Outcome::Created},
    {"standard output on a file it cannot tell", regular(5), std::nullopt, facts(FileKind::Regular),
     Terminal, Outcome::Created},
    {"standard error's file", regular(5), regular(6), regular(6), regular(5), Outcome::Refused,
     textRule(IoStandardErrorFile)},
    {"standard error unknown", regular(5), std::nullopt, Terminal, untold(FileKind::Unknown, 12),
     Outcome::Refused, textRule(IoMaybeStandardError)},
    {"standard output's pipe", stream(7), regular(7), stream(7), Terminal, Outcome::Shared},
    {"a pipe, standard output unknown", stream(7), std::nullopt, untold(FileKind::Unknown, 12),
     untold(FileKind::Unknown, 12), Outcome::Created},
    {"standard error's pipe", stream(7), std::nullopt, Terminal, stream(7), Outcome::Created},
    {"a pipe that cannot be told", facts(FileKind::Stream), std::nullopt, facts(FileKind::Stream),
     Terminal, Outcome::Created},
};

TEST(CreateGuard, EveryRowOfTheRules) {
  for (const Row& row : rows) {
    // All rows run in one test, so a failed check needs the row's name to be found.
    SCOPED_TRACE(row.what);
    FakeSystem fake;
    // FirstFailure outlives a pass of the loop; a refusal left from one row would fail the next
    // row that expects none.
    startFromNothing(fake);
    fake.files["r"] = FakeFile{"A\r\n"};
    TextFile roster = {};
    if (row.read) {
      bind(roster, literalText("r"));
      openForReading(roster);
      // Set only after the roster is open, so that a row can say its name now leads to nothing, or
      // cannot be looked up, while the file is still being read.
      fake.nameFacts["r"] = *row.read;
    }
    fake.nameFacts["p"] = row.named;
    fake.handleFacts[StdOutputHandle] = row.output;
    fake.handleFacts[StdErrorHandle] = row.error;
    TextFile pairs = {};
    bind(pairs, literalText("p"));
    openForWriting(pairs);
    // The mode cannot tell Created from Shared, as both end in Output; the log of requests can.
    const bool created = fake.requestLog().find("create") != std::string::npos;
    EXPECT_EQ(created, row.outcome == Outcome::Created);
    EXPECT_EQ(pairs.mode, row.outcome == Outcome::Refused ? Closed : Output);
    if (row.outcome != Outcome::Refused) {
      // Checked both ways: a shared file must have standard output's handle, and a created one
      // must not, even when it names the same device.
      EXPECT_EQ(pairs.handle == StdOutputHandle, row.outcome == Outcome::Shared);
    }
    // For a row that is not refused this proves that nothing was noted, such as the 13 of the path
    // that cannot be walked.
    EXPECT_EQ(FirstFailure.failure.code, row.refusal.code);
    EXPECT_EQ(FirstFailure.failure.source, row.refusal.source);
  }
}

}  // namespace
