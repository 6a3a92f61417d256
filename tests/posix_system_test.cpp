// The POSIX system services: what the signal dispositions are while a run
// goes on and after it, and the codes that failing calls store.
#include "posix/posix_system.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A null new action makes sigaction a pure query, so asking does not change what is being tested.
void (*disposition(int signal))(int) {
  struct sigaction now;
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// Gives installHooks something to install; these tests raise no signal, so it is not expected to
// run.
void noHook() {}

// Signal dispositions belong to the whole process, so each test here saves the three it changes
// and puts them back. TearDown runs even after a failed assertion, which keeps one test's settings
// from reaching the next.
class Dispositions : public ::testing::Test {
 protected:
  void SetUp() override {
    sigaction(SIGINT, nullptr, &savedInterrupt);
    sigaction(SIGPIPE, nullptr, &savedPipe);
    sigaction(SIGXFSZ, nullptr, &savedFileSize);
  }
  void TearDown() override {
    sigaction(SIGINT, &savedInterrupt, nullptr);
    sigaction(SIGPIPE, &savedPipe, nullptr);
    sigaction(SIGXFSZ, &savedFileSize, nullptr);
  }
  PosixSystem posix;
  struct sigaction savedInterrupt;
  struct sigaction savedPipe;
  struct sigaction savedFileSize;
};

TEST_F(Dispositions, TheBreakIsCaughtAndAClosedPipeAndAFileSizeLimitIgnoredUntilTheEnd) {
  // Sets a known start, because an ignored signal is inherited from the parent process. Without
  // this the checks after restoreHooks would depend on how the tests were launched.
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  posix.installHooks(noHook);
  // The whole structure is fetched here, not just the handler, because the flags are checked too.
  struct sigaction interrupt;
  sigaction(SIGINT, nullptr, &interrupt);
  EXPECT_NE(interrupt.sa_handler, SIG_DFL);
  EXPECT_NE(interrupt.sa_handler, SIG_IGN);
  EXPECT_EQ(interrupt.sa_flags & SA_RESTART, 0);  // a blocked call must return
  EXPECT_EQ(disposition(SIGPIPE), SIG_IGN);
  EXPECT_EQ(disposition(SIGXFSZ), SIG_IGN);
  posix.restoreHooks();
  EXPECT_EQ(disposition(SIGINT), SIG_DFL);
  EXPECT_EQ(disposition(SIGPIPE), SIG_DFL);
  EXPECT_EQ(disposition(SIGXFSZ), SIG_DFL);
}

TEST_F(Dispositions, ABreakIgnoredAtTheStartStaysIgnored) {
  // Shells can start a background command with SIGINT ignored. Installing a handler then would let
  // a break meant for another job end this one, so the ignored state has to survive both calls.
  signal(SIGINT, SIG_IGN);
  posix.installHooks(noHook);
  EXPECT_EQ(disposition(SIGINT), SIG_IGN);
  posix.restoreHooks();
  EXPECT_EQ(disposition(SIGINT), SIG_IGN);
}

// The step matters as well as the error: EIO gives 160 for a write, 161 for a read and 162 for
// open, create and close. Errors without a rule of their own keep their errno value and the System
// source, and source is what separates equal numbers.
TEST(PosixFailureCodes, DeviceLevelFailuresAndAFullDisk) {
  constexpr CodeSource System = CodeSource::System;
  constexpr CodeSource TextRule = CodeSource::TextRule;
  constexpr CodeSource Device = CodeSource::Device;
  struct {
    int error;
    FailedStep step;
    uint16_t code;
    CodeSource source;
  } cases[] = {
      {EROFS, FailedStep::Open, 150, Device},
      {ENXIO, FailedStep::Open, 152, Device},
      {ENODEV, FailedStep::Read, 152, Device},
      {ENOMEDIUM, FailedStep::Open, 152, Device},
      {EIO, FailedStep::Write, 160, Device},
      {EIO, FailedStep::Read, 161, Device},
      {EIO, FailedStep::Open, 162, Device},
      {EIO, FailedStep::Create, 162, Device},
      {EIO, FailedStep::Close, 162, Device},
      {ENOSPC, FailedStep::Write, 101, TextRule},
      {EDQUOT, FailedStep::Write, 101, TextRule},
      {EFBIG, FailedStep::Write, 101, TextRule},
      {ENOENT, FailedStep::Open, ENOENT, System},
      {EISDIR, FailedStep::Read, EISDIR, System},
      {EPIPE, FailedStep::Write, EPIPE, System},
      // The system's own 101 to 110 stay its own, not the text layer's codes
      // of those numbers.
      {ENETDOWN, FailedStep::Write, ENETDOWN, System},
      {ENETUNREACH, FailedStep::Write, ENETUNREACH, System},
      {ENOTCONN, FailedStep::Write, ENOTCONN, System},
      {ESHUTDOWN, FailedStep::Write, ESHUTDOWN, System},
  };
  PosixSystem posix;
  for (const auto& c : cases) {
    // The error is passed in as an argument, so no row needs a real device or a full disk.
    const Failure failure = posixFailure(c.error, c.step);
    EXPECT_EQ(failure.code, c.code) << c.error;
    EXPECT_EQ(failure.source, c.source) << c.error;
    // Only System codes are errno values, so only these can be compared with strerror.
    if (c.source == System) {
      EXPECT_STREQ(posix.describe(failure.code), strerror(c.error));
    }
  }
}

// The result points into s and owns nothing. A temporary string is fine within the same full
// expression, as in the calls below, but a stored ByteText would outlive it.
ByteText text(const std::string& s) {
  return ByteText{reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size())};
}

FileFacts nameFacts(PosixSystem& posix, ByteText name) {
  FileFacts facts;
  posix.whatNameIs(name, facts);
  return facts;
}

FileFacts handleFacts(PosixSystem& posix, int descriptor) {
  FileFacts facts;
  posix.whatHandleIs(static_cast<Handle>(descriptor), facts);
  return facts;
}

// What names and descriptors stand for, on real files: the kind, and an
// identity that tells a regular file under any name.
TEST(PosixFacts, EachNameAndHandleSaysWhatItStandsFor) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/roundrobin-facts-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/roster.txt";
  const std::string deep = dir + "/" + std::string(90, 'd');  // a path over 79 bytes
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  { std::ofstream(file) << "A\r\n"; }
  { std::ofstream(deep + "/other.txt") << "B\r\n"; }
  // A hard link is a second directory entry for the same file, so no path comparison could match
  // it to the roster; only the identity can.
  ASSERT_EQ(link(file.c_str(), (deep + "/hard").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), (dir + "/soft").c_str()), 0);
  // The link's target is its own name, so following it never ends.
  ASSERT_EQ(symlink("loop", (dir + "/loop").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  PosixSystem posix;
  const FileFacts roster = nameFacts(posix, text(file));
  // Every theRoster check below compares with these facts, so the test stops here if they are
  // wrong.
  ASSERT_EQ(roster.kind, FileKind::Regular);
  struct {
    std::string name;
    FileKind kind;
    bool theRoster;
  } names[] = {
      {dir + "/./roster.txt", FileKind::Regular, true},
      {deep + "/../roster.txt", FileKind::Regular, true},
      {deep + "/hard", FileKind::Regular, true},
      {dir + "/soft", FileKind::Regular, true},
      {deep + "/other.txt", FileKind::Regular, false},
      {dir + "/missing", FileKind::Nothing, false},
      {file + "/below", FileKind::Nothing, false},  // a file is no folder
      {dir + "/loop", FileKind::Unwalkable, false},
      {file + std::string(PATH_MAX, '/'), FileKind::Unwalkable, false},  // as long as no name
      {dir + "/fifo", FileKind::Stream, false},
      {dir, FileKind::Folder, false},
      {"/dev/null", FileKind::Device, false},
  };
  for (const auto& n : names) {
    const FileFacts facts = nameFacts(posix, text(n.name));
    EXPECT_EQ(facts.kind, n.kind) << n.name;
    EXPECT_EQ(isSameFile(facts, roster), n.theRoster) << n.name;
  }
  // The name that is too long is Unwalkable as well; the stored code is what shows that the loop
  // was recognised as one.
  EXPECT_EQ(nameFacts(posix, text(dir + "/loop")).failure.code, ELOOP);
  // Only a part of a longer word is the name.
  const std::string word = file + " more words";
  // The view covers only the first file.size() bytes of word. Reading on to the terminator would
  // look for a file that does not exist.
  EXPECT_TRUE(
      isSameFile(nameFacts(posix, ByteText{text(word).bytes, uint32_t(file.size())}), roster));

  // The qualifier is needed because the new variable already hides the function within its own
  // initializer.
  int open = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(open, 0);
  EXPECT_TRUE(isSameFile(handleFacts(posix, open), roster));
  ::close(open);
  // These checks have to come before anything else is opened: the system hands out the lowest free
  // descriptor, so the pipe below could take this number again.
  EXPECT_EQ(handleFacts(posix, open).kind, FileKind::Unknown);
  EXPECT_EQ(handleFacts(posix, open).failure.code, EBADF);
  // A pipe, a FIFO and a socket are found by their name in /proc, or their own.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const FileFacts pipeName = nameFacts(posix, text("/proc/self/fd/" + std::to_string(ends[1])));
  EXPECT_EQ(pipeName.kind, FileKind::Stream);
  // Both ends belong to one pipe object, so the name of the write end and the handle of the read
  // end must count as the same file.
  EXPECT_TRUE(isSameFile(pipeName, handleFacts(posix, ends[0])));
  ::close(ends[0]);
  ::close(ends[1]);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const FileFacts socketName = nameFacts(posix, text("/proc/self/fd/" + std::to_string(ends[0])));
  EXPECT_TRUE(isSameFile(socketName, handleFacts(posix, ends[0])));
  // Unlike a pipe's ends, the two sockets of a pair are separate objects, each with its own
  // identity.
  EXPECT_FALSE(isSameFile(socketName, handleFacts(posix, ends[1])));
  ::close(ends[0]);
  ::close(ends[1]);
  // Opening a FIFO for reading alone would block until a writer came; on Linux O_RDWR returns at
  // once.
  open = ::open((dir + "/fifo").c_str(), O_RDWR);
  ASSERT_GE(open, 0);
  EXPECT_TRUE(isSameFile(nameFacts(posix, text(dir + "/fifo")), handleFacts(posix, open)));
  ::close(open);
  // rm removes links without following them, so neither the loop nor the soft link gets in the
  // way.
  std::string command = "rm -rf '" + dir + "'";
  ASSERT_EQ(system(command.c_str()), 0);
}

}  // namespace
