// Binding, opening and closing, and the failure code they leave, through the fake.
#include <gtest/gtest.h>

#include <string>

#include "tests/fake_system.h"
#include "tests/test_shorthands.h"
#include "textio/io_result.h"
#include "textio/standard_files.h"
#include "textio/text_reading.h"
#include "textio/text_writing.h"

using namespace roundrobin;

namespace {

// Each case gets its own fake and two text files, and SetUp hands the fake to startFromNothing
// before the body runs. The cases then judge an operation from three sides: the code left in
// IoResult, the record kept in FirstFailure, and the fake's log of requests, which shows what
// reached the system and in what order.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override { startFromNothing(fake); }
  FakeSystem fake;
  // Zeroed, so mode starts at 0, the value an unbound file must still have after a refused open or
  // close.
  TextFile file = {};
  TextFile other = {};
};

TEST_F(TextFiles, AMissingFileStoresTheSystemCodeAndLaterFilesStillOpen) {
  bind(file, text("missing"));
  openForReading(file);
  EXPECT_EQ(IoResult, 2);
  EXPECT_EQ(file.mode, Closed);
  EXPECT_STREQ(file.name, "missing");
  // A file that failed to open reads as ended, so a loop that runs until atEnd stops at once.
  EXPECT_TRUE(atEnd(file));

  fake.files["pairs"] = FakeFile{"old contents"};
  bind(other, text("pairs"));
  openForWriting(other);
  EXPECT_EQ(other.mode, Output);
  EXPECT_EQ(fake.files["pairs"].bytes, "");  // truncated all the same
  // The 2 from the failed open is still in IoResult here, and neither this write nor the close
  // passes the four bytes on.
  writeString(other, text("lost"), 0);
  close(other);
  EXPECT_EQ(fake.files["pairs"].bytes, "");

  close(file);  // the failed file is Closed: 103 replaces the code
  EXPECT_EQ(IoResult, IoNotOpen);
  EXPECT_EQ(FirstFailure.failure.code, 2);
  EXPECT_EQ(FirstFailure.step, FailedStep::Open);
  EXPECT_EQ(FirstFailure.failure.source, CodeSource::System);
  EXPECT_EQ(FirstFailure.file, &file);
}

TEST_F(TextFiles, OpeningAnUnboundFileStores102AndLeavesItUnbound) {
  openForWriting(file);
  EXPECT_EQ(IoResult, IoNotBound);
  EXPECT_EQ(file.mode, 0);
  EXPECT_TRUE(fake.requests.empty());
}

TEST_F(TextFiles, ClosingAClosedOrUnboundFileStores103AndChangesNothingElse) {
  close(file);
  EXPECT_EQ(IoResult, IoNotOpen);
  EXPECT_EQ(file.mode, 0);
  bind(other, text("x"));
  close(other);
  EXPECT_EQ(other.mode, Closed);
  EXPECT_TRUE(fake.requests.empty());
}

TEST_F(TextFiles, ANameOfMoreThan79CharactersOpensNothing) {
  const std::string longName(100, 'n');
  // A file sits under the first 79 bytes of the name, so an open that went by the shortened name
  // would empty it.
  fake.files[longName.substr(0, 79)] = FakeFile{"precious"};
  bind(file, text(longName));
  EXPECT_EQ(std::string(file.name), longName.substr(0, 79));
  openForWriting(file);
  EXPECT_EQ(IoResult, 36);  // the system's name-too-long code
  EXPECT_EQ(file.mode, Closed);
  EXPECT_TRUE(fake.requests.empty());
  EXPECT_EQ(fake.files[longName.substr(0, 79)].bytes, "precious");
}

TEST_F(TextFiles, ANameOfExactly79CharactersOpens) {
  // The longest name accepted: one byte more and the open is refused without a request.
  const std::string name(79, 'm');
  fake.files[name] = FakeFile{"A\r\n"};
  bind(file, text(name));
  openForReading(file);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(file.mode, Input);
  EXPECT_FALSE(atEnd(file));
}

TEST_F(TextFiles, TheNameStopsAtAZeroByte) {
  // The length has to be given: built from the bare literal, the string would end at the zero and
  // never hold "cd".
  const std::string name("ab\0cd", 5);
  bind(file, text(name));
  EXPECT_STREQ(file.name, "ab");
  EXPECT_FALSE(file.nameTooLong);
  // Before the 79-byte limit applies: a long text with an early zero names "ab".
  const std::string longText = std::string("ab\0", 3) + std::string(100, 'n');
  // 103 bytes in all, but the zero at index 2 ends the name first, so the create goes out instead
  // of a refusal for length.
  bind(other, text(longText));
  EXPECT_STREQ(other.name, "ab");
  openForWriting(other);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(fake.requestLog(), "create");
}

TEST_F(TextFiles, TheEmptyNameUsesTheStandardHandles) {
  fake.files[FakeSystem::Out].device = true;
  bind(file, text(""));
  openForReading(file);
  bind(other, text(""));
  openForWriting(other);
  EXPECT_EQ(file.handle, 0);
  EXPECT_EQ(other.handle, 1);
  EXPECT_TRUE(other.isDevice);
  EXPECT_FALSE(file.isDevice);
  close(file);
  close(other);
  EXPECT_EQ(fake.requestLog(), "write");  // the empty flush; no standard handle is released
  EXPECT_EQ(IoResult, 0);
}

TEST_F(TextFiles, ReopeningAnOutputFilePassesItsBytesOnAndReleasesItFirst) {
  bind(file, text("a"));
  openForWriting(file);
  writeString(file, text("kept"), 0);
  openForWriting(file);
  // The reopening accounts for all but the first create: the buffered bytes are written, the old
  // handle is released, and only then is the name created again. Truncating is a request of its
  // own, made now that "a" holds four bytes; the first create, of a name new to the fake, had
  // none.
  EXPECT_EQ(fake.requestLog(), "create write close create truncate");
  EXPECT_EQ(fake.requests[1].bytes, "kept");
  EXPECT_EQ(file.mode, Output);
}

TEST_F(TextFiles, AFailedReleaseStillLeavesTheFileClosed) {
  bind(file, text("a"));
  openForWriting(file);
  // The first close request fails with code 6. The file must still end up Closed.
  fake.failCall("close", 1, 6);
  close(file);
  EXPECT_EQ(IoResult, 6);
  EXPECT_EQ(file.mode, Closed);
  EXPECT_EQ(FirstFailure.step, FailedStep::Close);
}

TEST_F(TextFiles, AFileBeingReadIsNeverTruncatedByACreate) {
  fake.files["roster"] = FakeFile{"A\r\nB\r\n"};
  bind(file, text("roster"));
  openForReading(file);
  bind(other, text("roster"));
  // The create itself leaves the bytes alone. The check on the new handle comes before any
  // truncate, which is why a refusal can still leave both roster lines in place.
  openForWriting(other);
  EXPECT_EQ(IoResult, IoSameFile);
  EXPECT_EQ(other.mode, Closed);
  EXPECT_EQ(fake.files["roster"].bytes, "A\r\nB\r\n");
  EXPECT_EQ(fake.requestLog(), "open create close");  // judged on the handle, then let go
  EXPECT_EQ(FirstFailure.step, FailedStep::Create);
  EXPECT_EQ(FirstFailure.failure.source, CodeSource::TextLayer);
}

TEST_F(TextFiles, ADeviceBeingReadIsNoFileACreateWouldTruncate) {
  // The second value marks the entry as a device. The same-file refusal does not apply to it, and
  // no truncate follows the create.
  fake.files["tty"] = FakeFile{"A\r\nB\r\n", true};
  bind(file, text("tty"));
  openForReading(file);
  bind(other, text("tty"));
  openForWriting(other);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(other.mode, Output);
  EXPECT_TRUE(other.isDevice);
  EXPECT_EQ(fake.requestLog(), "open create");
}

TEST_F(TextFiles, StandardOutputsOwnFileIsWrittenThroughItsHandle) {
  fake.files[FakeSystem::Out].bytes = "log\r\n";
  // Standard output is opened first, without a request, so that handle 1 is already in use by an
  // open text file when the second one turns out to name the same file.
  bind(StdOutput, text(""));
  openForWriting(StdOutput);
  bind(file, text(FakeSystem::Out));
  openForWriting(file);
  EXPECT_EQ(fake.requestLog(), "create close");  // judged on its handle, let go, not emptied
  EXPECT_EQ(file.mode, Output);
  EXPECT_EQ(file.handle, StdOutputHandle);
  EXPECT_TRUE(file.sharesHandle);
  EXPECT_TRUE(StdOutput.sharesHandle);
  writeString(file, text("line"), 0);
  writeLineEnd(file);
  close(file);  // the standard handle stays open
  EXPECT_EQ(fake.requestLog(), "create close write write");
  EXPECT_EQ(fake.files[FakeSystem::Out].bytes, "log\r\nline\r\n");
  // The sharing lasts only as long as the second file is open: closing it clears the mark on
  // StdOutput too.
  EXPECT_FALSE(StdOutput.sharesHandle);
  // A device on handle 1 is opened as named, as every device is.
  fake.files["<tty>"] = FakeFile{"", true};
  bind(other, text("<tty>"));
  openForWriting(other);
  // No close follows this last create: the device keeps the handle it was opened on instead of
  // moving to handle 1.
  EXPECT_EQ(fake.requestLog(), "create close write write create");
}

// A pipe on handle 1 is shared as its file is, so that no two buffers cut
// into each other's lines; on handle 2 it is no file a create would empty.
TEST_F(TextFiles, StandardOutputsOwnPipeIsWrittenThroughItsHandle) {
  fake.files[FakeSystem::Out].stream = true;
  fake.files[FakeSystem::Err].stream = true;
  bind(StdOutput, text(""));
  openForWriting(StdOutput);
  bind(file, text(FakeSystem::Out));
  openForWriting(file);
  EXPECT_EQ(fake.requestLog(), "create close");
  EXPECT_EQ(file.handle, StdOutputHandle);
  EXPECT_TRUE(file.sharesHandle);
  bind(other, text(FakeSystem::Err));
  openForWriting(other);
  // The second create has no close after it: standard error's pipe is neither refused nor shared,
  // and the file keeps its own handle.
  EXPECT_EQ(fake.requestLog(), "create close create");
  EXPECT_EQ(IoResult, 0);
  // Standard error's regular file is refused.
  fake.files[FakeSystem::Err].stream = false;
  // Closed before the reopening, so the log gains "write close" for the pipe and then "create
  // close" for the refused regular file.
  close(other);
  openForWriting(other);
  EXPECT_EQ(other.mode, Closed);
  EXPECT_EQ(IoResult, IoStandardErrorFile);
  // Opened, judged on its handle and let go: nothing is emptied.
  EXPECT_EQ(fake.requestLog(), "create close create write close create close");
  EXPECT_EQ(fake.files[FakeSystem::Err].bytes, "");
}

TEST_F(TextFiles, AClosedReaderNoLongerGuardsItsFile) {
  fake.files["roster"] = FakeFile{"A\r\n"};
  bind(file, text("roster"));
  openForReading(file);
  // Without this close the create below would be refused with IoSameFile, as only a reader still
  // open protects its file.
  close(file);
  bind(other, text("roster"));
  openForWriting(other);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(fake.files["roster"].bytes, "");
}

TEST_F(TextFiles, LaterFailuresReplaceTheCodeButNotTheFirstFailure) {
  bind(file, text("nope"));
  // The fake has no "nope" and would answer 2 by itself; the scripted 152 takes its place. With 5
  // for the create, the two failures have different numbers, so the checks can tell which one each
  // variable kept.
  fake.failCall("open", 1, 152, CodeSource::Device);
  openForReading(file);
  bind(other, text("out"));
  fake.failCall("create", 1, 5);
  openForWriting(other);
  EXPECT_EQ(IoResult, 5);
  EXPECT_EQ(FirstFailure.failure.code, 152);
  EXPECT_EQ(FirstFailure.file, &file);
}

}  // namespace
