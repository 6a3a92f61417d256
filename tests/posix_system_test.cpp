// The POSIX system services: what the signal dispositions are while a run
// goes on and after it, and the codes that failing calls store.
#include "posix/posix_system.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/test_shorthands.h"

using namespace roundrobin;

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

TEST(PosixFailureCodes, DeviceLevelFailuresAndAFullDisk) {
  const ErrorCase cases[] = {
      {EROFS, 150, Device},
      {ENODEV, 152, Device},
      {ENOMEDIUM, 152, Device},
      // A socket opened by its name: no device that is not ready.
      {ENXIO, ENXIO, System},
      // An input/output error reads the same whichever call met it.
      {EIO, EIO, System},
      {ENOSPC, 101, TextLayer},
      {EDQUOT, 101, TextLayer},
      {EFBIG, 101, TextLayer},
      {ENOENT, ENOENT, System},
      {EISDIR, EISDIR, System},
      {EPIPE, EPIPE, System},
      // The system's own 101 to 110 stay its own, not the text layer's codes
      // of those numbers.
      {ENETDOWN, ENETDOWN, System},
      {ENETUNREACH, ENETUNREACH, System},
      {ENOTCONN, ENOTCONN, System},
      {ESHUTDOWN, ESHUTDOWN, System},
  };
  PosixSystem posix;
  for (const auto& c : cases) {
    const Failure failure = posixFailure(c.error);
    EXPECT_EQ(failure.code, c.code) << c.error;
    EXPECT_EQ(failure.source, c.source) << c.error;
    if (c.source == System) {
      EXPECT_STREQ(posix.describe(failure.code), strerror(c.error));
    }
  }
}

FileFacts handleFacts(PosixSystem& posix, int descriptor) {
  FileFacts facts;
  posix.whatHandleIs(static_cast<Handle>(descriptor), facts);
  return facts;
}

// What the file a name opens on stands for; Unknown when it does not open.
FileFacts openedFacts(PosixSystem& posix, const std::string& name, int flags = O_RDONLY) {
  int descriptor = ::open(name.c_str(), flags | O_NONBLOCK);
  FileFacts facts = handleFacts(posix, descriptor);
  if (descriptor >= 0) ::close(descriptor);
  return facts;
}

bool same(const FileFacts& one, const FileFacts& other) {
  return compareFiles(one, other) == FileMatch::Same;
}

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/roundrobin-facts-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() {
    std::string command = "rm -rf '" + path + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }
};

// What descriptors stand for, on real files: the kind, and an identity that
// tells a regular file under any name.
TEST(PosixFacts, EachHandleSaysWhatItStandsFor) {
  Folder folder;
  const std::string dir = folder.path;
  const std::string file = dir + "/roster.txt";
  const std::string deep = dir + "/" + std::string(90, 'd');  // a path over 79 bytes
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  { std::ofstream(file) << "A\r\n"; }
  { std::ofstream(deep + "/other.txt") << "B\r\n"; }
  ASSERT_EQ(link(file.c_str(), (deep + "/hard").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), (dir + "/soft").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  PosixSystem posix;
  useServices(posix, PosixPlatform);
  const FileFacts roster = openedFacts(posix, file);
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
      {dir + "/fifo", FileKind::Stream, false},
      {dir, FileKind::Folder, false},
      {"/dev/null", FileKind::Device, false},
  };
  for (const auto& n : names) {
    const FileFacts facts = openedFacts(posix, n.name);
    EXPECT_EQ(facts.kind, n.kind) << n.name;
    EXPECT_EQ(same(facts, roster), n.theRoster) << n.name;
  }
  int open = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(open, 0);
  ::close(open);
  EXPECT_EQ(handleFacts(posix, open).kind, FileKind::Unknown);
  EXPECT_EQ(handleFacts(posix, open).failure.code, EBADF);
  // A pipe and a socket are found by their name in /proc, or their own.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const FileFacts pipeName =
      openedFacts(posix, "/proc/self/fd/" + std::to_string(ends[1]), O_WRONLY);
  EXPECT_EQ(pipeName.kind, FileKind::Stream);
  EXPECT_TRUE(same(pipeName, handleFacts(posix, ends[0])));
  ::close(ends[0]);
  ::close(ends[1]);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  EXPECT_EQ(handleFacts(posix, ends[0]).kind, FileKind::Stream);
  EXPECT_FALSE(same(handleFacts(posix, ends[0]), handleFacts(posix, ends[1])));
  ::close(ends[0]);
  ::close(ends[1]);
  // A block device is a kind of its own, whichever one the machine has.
  if (std::FILE* mounts = popen("ls /dev/loop0 /dev/vda /dev/sda 2>/dev/null | head -1", "r")) {
    char name[64] = {};
    if (fgets(name, sizeof name, mounts) != nullptr) {
      name[strcspn(name, "\n")] = 0;
      struct stat status;
      if (stat(name, &status) == 0 && S_ISBLK(status.st_mode)) {
        int device = ::open(name, O_PATH);
        EXPECT_EQ(handleFacts(posix, device).kind, FileKind::Block) << name;
        ::close(device);
      }
    }
    pclose(mounts);
  }
}

std::string contents(const std::string& name) {
  std::ifstream in(name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A create opens what is there without emptying it, and says when it made
// the file; only truncate empties it.
TEST(PosixCreate, OpensWithoutTruncatingAndSaysWhetherItMadeTheFile) {
  Folder folder;
  const std::string old = folder.path + "/old.txt";
  const std::string dangling = folder.path + "/dangling";
  { std::ofstream(old) << "kept"; }
  ASSERT_EQ(symlink("target.txt", dangling.c_str()), 0);
  PosixSystem posix;
  struct {
    std::string name;
    bool made;
    std::string left;   // what the file holds after the open
    std::string where;  // the file the open made or found
  } cases[] = {
      {old, false, "kept", old},
      {folder.path + "/new.txt", true, "", folder.path + "/new.txt"},
      // Followed as a shell's > follows it, but not counted as made here.
      {dangling, false, "", folder.path + "/target.txt"},
  };
  for (const auto& c : cases) {
    bool made = !c.made;
    ServiceResult opened = posix.openForCreate(c.name.c_str(), made);
    ASSERT_EQ(opened.failure.code, 0) << c.name;
    EXPECT_EQ(made, c.made) << c.name;
    EXPECT_EQ(contents(c.where), c.left) << c.name;
    EXPECT_EQ(posix.truncate(opened.value).failure.code, 0);
    EXPECT_EQ(contents(c.where), "") << c.name;
    posix.closeHandle(opened.value);
  }
  bool made = true;
  ServiceResult missing = posix.openForCreate((folder.path + "/no/such").c_str(), made);
  EXPECT_EQ(missing.failure.code, ENOENT);
  EXPECT_FALSE(made);
}

}  // namespace
