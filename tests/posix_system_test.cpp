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

void (*disposition(int signal))(int) {
  struct sigaction now;
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

void noHook() {}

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
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  posix.installHooks(noHook);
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
  signal(SIGINT, SIG_IGN);
  posix.installHooks(noHook);
  EXPECT_EQ(disposition(SIGINT), SIG_IGN);
  posix.restoreHooks();
  EXPECT_EQ(disposition(SIGINT), SIG_IGN);
}

TEST(PosixFailureCodes, DeviceLevelFailuresAndAFullDisk) {
  struct {
    int error;
    FailedStep step;
    uint16_t code;
  } cases[] = {
      {EROFS, FailedStep::Open, 150},
      {ENXIO, FailedStep::Open, 152},
      {ENODEV, FailedStep::Read, 152},
      {ENOMEDIUM, FailedStep::Open, 152},
      {EIO, FailedStep::Write, 160},
      {EIO, FailedStep::Read, 161},
      {EIO, FailedStep::Open, 162},
      {EIO, FailedStep::Create, 162},
      {EIO, FailedStep::Close, 162},
      {ENOSPC, FailedStep::Write, 101},
      {EDQUOT, FailedStep::Write, 101},
      {EFBIG, FailedStep::Write, 101},
      {ENOENT, FailedStep::Open, ENOENT},
      {EISDIR, FailedStep::Read, EISDIR},
      {EPIPE, FailedStep::Write, EPIPE},
      // The system's own 101 to 107 are not the text layer's codes of those numbers.
      {ENETDOWN, FailedStep::Write, ENETDOWN},
      {ENETUNREACH, FailedStep::Write, 1000 + ENETUNREACH},
      {ENOTCONN, FailedStep::Write, 1000 + ENOTCONN},
      {ESHUTDOWN, FailedStep::Write, ESHUTDOWN},
  };
  for (const auto& c : cases) EXPECT_EQ(posixFailureCode(c.error, c.step), c.code) << c.error;
}

TEST(PosixFailureCodes, ACodeKeptApartIsDescribedAsTheSystemsOwn) {
  PosixSystem posix;
  for (int error : {ENOENT, ENETDOWN, ENETUNREACH, ECONNRESET, ENOTCONN}) {
    uint16_t code = posixFailureCode(error, FailedStep::Write);
    EXPECT_FALSE(isTextRuleCode(code)) << error;
    EXPECT_STREQ(posix.describe(code), strerror(error)) << error;
  }
}

ByteText text(const std::string& s) {
  return ByteText{reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size())};
}

// Which two names stand for one regular file, the only kind that a create
// empties, on real files.
TEST(PosixSameFile, OnlyARegularFileUnderAnyNameIsTheSame) {
  char pattern[] = "/tmp/roundrobin-same-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/roster.txt";
  const std::string deep = dir + "/" + std::string(90, 'd');  // a path over 79 bytes
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  { std::ofstream(file) << "A\r\n"; }
  { std::ofstream(deep + "/other.txt") << "B\r\n"; }
  ASSERT_EQ(link(file.c_str(), (deep + "/hard").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), (dir + "/soft").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct {
    std::string name;
    std::string other;
    bool same;
  } cases[] = {
      {file, file, true},
      {dir + "/./roster.txt", file, true},
      {deep + "/../roster.txt", file, true},
      {deep + "/hard", file, true},
      {dir + "/soft", file, true},
      {deep + "/other.txt", file, false},
      {dir + "/missing", dir + "/missing", false},
      {dir + "/fifo", dir + "/fifo", false},
      {dir, dir, false},
      {"/dev/null", "/dev/null", false},
      {file + std::string(PATH_MAX, '/'), file, false},  // longer than any name here
  };
  PosixSystem posix;
  for (const auto& c : cases) {
    EXPECT_EQ(posix.isSameRegularFile(text(c.name), text(c.other)), c.same) << c.name;
    EXPECT_EQ(posix.isSameRegularFile(text(c.other), text(c.name)), c.same) << c.name;
  }
  // Only a part of a longer word is the name.
  const std::string word = file + " more words";
  EXPECT_TRUE(
      posix.isSameRegularFile(ByteText{text(word).bytes, uint32_t(file.size())}, text(file)));

  int open = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(open, 0);
  EXPECT_EQ(posix.sameFileOn(text(deep + "/hard"), static_cast<Handle>(open)), SameFile::Regular);
  EXPECT_EQ(posix.sameFileOn(text(deep + "/other.txt"), static_cast<Handle>(open)), SameFile::No);
  ::close(open);
  open = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(posix.sameFileOn(text("/dev/null"), static_cast<Handle>(open)), SameFile::No);
  ::close(open);
  // A pipe, a FIFO and a socket are found by their name in /proc, or their own.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string writeEnd = "/proc/self/fd/" + std::to_string(ends[1]);
  EXPECT_EQ(posix.sameFileOn(text(writeEnd), static_cast<Handle>(ends[1])), SameFile::Stream);
  EXPECT_EQ(posix.sameFileOn(text(writeEnd), static_cast<Handle>(ends[0])), SameFile::Stream);
  ::close(ends[0]);
  ::close(ends[1]);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const std::string socketEnd = "/proc/self/fd/" + std::to_string(ends[0]);
  EXPECT_EQ(posix.sameFileOn(text(socketEnd), static_cast<Handle>(ends[0])), SameFile::Stream);
  EXPECT_EQ(posix.sameFileOn(text(socketEnd), static_cast<Handle>(ends[1])), SameFile::No);
  ::close(ends[0]);
  ::close(ends[1]);
  open = ::open((dir + "/fifo").c_str(), O_RDWR);
  ASSERT_GE(open, 0);
  EXPECT_EQ(posix.sameFileOn(text(dir + "/fifo"), static_cast<Handle>(open)), SameFile::Stream);
  ::close(open);
  std::string command = "rm -rf '" + dir + "'";
  ASSERT_EQ(system(command.c_str()), 0);
}

}  // namespace
