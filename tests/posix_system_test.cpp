// The POSIX system services: what the signal dispositions are while a run
// goes on and after it, and the codes that failing calls store.
#include "posix/posix_system.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>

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
  }
  void TearDown() override {
    sigaction(SIGINT, &savedInterrupt, nullptr);
    sigaction(SIGPIPE, &savedPipe, nullptr);
  }
  PosixSystem posix;
  struct sigaction savedInterrupt;
  struct sigaction savedPipe;
};

TEST_F(Dispositions, TheBreakIsCaughtAndAClosedPipeIgnoredUntilTheEnd) {
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  posix.installHooks(noHook);
  struct sigaction interrupt;
  sigaction(SIGINT, nullptr, &interrupt);
  EXPECT_NE(interrupt.sa_handler, SIG_DFL);
  EXPECT_NE(interrupt.sa_handler, SIG_IGN);
  EXPECT_EQ(interrupt.sa_flags & SA_RESTART, 0);  // a blocked call must return
  EXPECT_EQ(disposition(SIGPIPE), SIG_IGN);
  posix.restoreHooks();
  EXPECT_EQ(disposition(SIGINT), SIG_DFL);
  EXPECT_EQ(disposition(SIGPIPE), SIG_DFL);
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
    SystemStep step;
    uint16_t code;
  } cases[] = {
      {EROFS, SystemStep::Open, 150},     {ENXIO, SystemStep::Open, 152},
      {ENODEV, SystemStep::Read, 152},    {ENOMEDIUM, SystemStep::Open, 152},
      {EIO, SystemStep::Write, 160},      {EIO, SystemStep::Read, 161},
      {EIO, SystemStep::Open, 162},       {EIO, SystemStep::Close, 162},
      {ENOSPC, SystemStep::Write, 101},   {EDQUOT, SystemStep::Write, 101},
      {EFBIG, SystemStep::Write, 101},    {ENOENT, SystemStep::Open, ENOENT},
      {EISDIR, SystemStep::Read, EISDIR}, {EPIPE, SystemStep::Write, EPIPE},
  };
  for (const auto& c : cases) EXPECT_EQ(posixFailureCode(c.error, c.step), c.code) << c.error;
}

}  // namespace
