// The real binary when the system fails it, and when the break key ends it.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/tool_run.h"

namespace {

// 32 names long enough that the schedule outgrows a pipe's buffer.
std::string longNames() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 32; ++i) lines.push_back(std::string(200, 'a' + i % 26) + std::to_string(i));
  return crlf(lines);
}

class Failures : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(folder.path("roster.txt"), crlf({"A", "B", "C", "D"})); }
  ToolResult run(std::vector<std::string> args) {
    ToolRun r;
    r.args = std::move(args);
    return runTool(folder, r);
  }
  TempFolder folder;
};

// Words in; the status, the message, standard output and the pairing file
// out, for the failures a run meets and for a clean run. The pairing file
// holds yesterday's schedule before each run.
TEST_F(Failures, EachRunSaysWhatFailedAndLeavesWhatItSays) {
  ASSERT_EQ(mkdir(folder.path("dir").c_str(), 0755), 0);
  writeFile(folder.path("club.txt"), crlf({"A", "B"}));
  std::string deep;
  while (deep.size() < 4200) deep += "./";
  const std::string yesterday = crlf({"A B Spring_1"});
  const std::string schedule =
      crlf({"A D xxxx_1", "B C xxxx_1", "A C xxxx_2", "B D xxxx_2", "A B xxxx_3", "C D xxxx_3"});
  auto descriptorPast16Bits = [](const char* when) {
    return straceInjecting(std::string("inject=openat:retval=65536:when=") + when);
  };
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string err;  // after "roundrobin: ", with its line end; empty for none
    std::string out;
    std::string pairs;  // what pairs.txt holds afterwards
    const char* outputPath = nullptr;
    Stream outputKind = Stream::File;
    std::vector<std::string> under = {};
  } rows[] = {
      {"a clean run", {"roster.txt", "pairs.txt"}, "", progress(3), schedule},
      // A roster that cannot be opened has failed the run: the pairing file
      // the words name is left as it was.
      {"a misspelt roster",
       {"clob.txt", "pairs.txt"},
       "cannot open 'clob.txt': No such file or directory",
       "",
       yesterday},
      {"a folder as the roster",
       {"dir", "pairs.txt"},
       "cannot open 'dir': Is a directory",
       "",
       yesterday},
      {"a roster name longer than any path here, leading to pairs.txt",
       {deep + "pairs.txt", "pairs.txt"},
       "cannot open '" + deep.substr(0, 79) + "...': file names are limited to 79 bytes",
       "",
       yesterday},
      {"a descriptor past 16 bits for the roster",
       {"roster.txt", "pairs.txt"},
       "cannot open 'roster.txt': Too many open files",
       "",
       yesterday,
       nullptr,
       Stream::File,
       descriptorPast16Bits("1")},
      {"a descriptor past 16 bits for the pairing file, refused before it is emptied",
       {"roster.txt", "pairs.txt"},
       "cannot create 'pairs.txt': Too many open files",
       "",
       yesterday,
       nullptr,
       Stream::File,
       descriptorPast16Bits("2")},
      // A socket opens by no name: it is no device, and not one that is not ready.
      {"a socket as the pairing file",
       {"roster.txt", "sock"},
       "cannot create 'sock': No such device or address",
       "",
       yesterday},
      // An input/output error reads the same whichever call met it.
      {"an input/output error reading the roster, part-way: the pairing file is not opened",
       {"roster.txt", "pairs.txt"},
       "cannot read 'roster.txt': Input/output error",
       "",
       yesterday,
       nullptr,
       Stream::File,
       straceInjecting("inject=read:error=EIO:when=2")},
      {"an input/output error writing the pairing file",
       {"roster.txt", "pairs.txt"},
       "cannot write 'pairs.txt': Input/output error",
       progress(3),
       "",
       nullptr,
       Stream::File,
       straceInjecting("inject=write:error=EIO:when=1")},
      {"an input/output error writing standard output",
       {"roster.txt", "pairs.txt"},
       "cannot write standard output: Input/output error",
       "",
       schedule,
       nullptr,
       Stream::File,
       straceInjecting("inject=write:error=EIO:when=2")},
      {"a pairing file in a missing folder",
       {"roster.txt", "no/such/pairs.txt"},
       "cannot create 'no/such/pairs.txt': No such file or directory",
       "",
       yesterday},
      {"a full device as the pairing file: the writes stop at the first pairing line",
       {"roster.txt", "/dev/full"},
       "cannot write '/dev/full': disk full",
       "Round 1\r\n",
       yesterday},
      {"a full device as standard output: nothing written after the failure",
       {"roster.txt", "pairs.txt"},
       "cannot write standard output: disk full",
       "",
       "",
       "/dev/full"},
      {"a closed pipe as standard output: a failure, not a silent death",
       {"roster.txt", "pairs.txt"},
       "cannot write standard output: Broken pipe",
       "",
       schedule,
       nullptr,
       Stream::ClosedPipe},
  };
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(folder.path("sock").size(), sizeof address.sun_path);
  strcpy(address.sun_path, folder.path("sock").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    writeFile(folder.path("pairs.txt"), yesterday);
    ToolRun r;
    r.args = row.args;
    if (row.outputPath != nullptr) r.outputPath = row.outputPath;
    r.outputKind = row.outputKind;
    r.under = row.under;
    if (!row.under.empty() && whyNotTheToolAlone() != nullptr) {
      std::cout << row.label << ": not run: " << whyNotTheToolAlone() << "\n";
      continue;
    }
    ToolResult result = runTool(folder, r);
    if (result.status == 127 && !row.under.empty()) {
      std::cout << row.label << ": not run: strace is not installed (apt-get install strace)\n";
      continue;
    }
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, row.err.empty() ? 0 : 1);
    EXPECT_EQ(result.err, row.err.empty() ? "" : "roundrobin: " + row.err + "\n");
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(readFile(folder.path("pairs.txt")), row.pairs);
  }
  close(sock);
  // A slip of the words that names another file second leaves that one.
  for (std::vector<std::string> words :
       {std::vector<std::string>{"--help", "club.txt"}, {"my club.txt"}}) {
    ToolResult r = run(words);
    EXPECT_EQ(r.status, 1) << words[0];
    EXPECT_EQ(readFile(folder.path("club.txt")), crlf({"A", "B"})) << words[0];
  }
  // With no pairing file there before, none is made.
  unlink(folder.path("pairs.txt").c_str());
  EXPECT_EQ(run({"clob.txt", "pairs.txt"}).status, 1);
  EXPECT_FALSE(fileExists(folder.path("pairs.txt")));
}

// A descriptor from 65536 up does not fit a handle's 16 bits: cut short, it
// would be another one, standard input's or output's among them.
TEST_F(Failures, ADescriptorPastSixteenBitsIsAFailedOpen) {
  const std::string yesterday = crlf({"A B Spring_1"});
  const struct {
    int lowestFree;
    const char* err;
  } rows[] = {
      {65536, "cannot open 'roster.txt': Too many open files"},
      {65535, "cannot create 'pairs.txt': Too many open files"},  // the roster has 65535
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lowestFree);
    writeFile(folder.path("pairs.txt"), yesterday);
    ToolRun r;
    r.args = {"roster.txt", "pairs.txt"};
    r.lowestFreeDescriptor = row.lowestFree;
    ToolResult result = runTool(folder, r);
    if (result.status == 122) GTEST_SKIP() << "no descriptor limit of 65544 can be had here";
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("roundrobin: ") + row.err + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(folder.path("pairs.txt")), yesterday);  // refused before it is emptied
  }
}

// Under ulimit -n 5 the run has the two numbers past the standard ones that
// it opens at once, the roster and the pairing file; under 4 the pairing
// file's open fails, before it is emptied.
TEST_F(Failures, FiveDescriptorsAreEnough) {
  if (whyNotTheToolAlone() != nullptr) GTEST_SKIP() << whyNotTheToolAlone();
  const std::string yesterday = crlf({"A B Spring_1"});
  const struct {
    long limit;
    int status;
    std::string err;
    std::string out;
    std::string pairs;
  } rows[] = {
      {5, 0, "", progress(3),
       crlf({"A D xxxx_1", "B C xxxx_1", "A C xxxx_2", "B D xxxx_2", "A B xxxx_3", "C D xxxx_3"})},
      {4, 1, "roundrobin: cannot create 'pairs.txt': Too many open files\n", "", yesterday},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.limit);
    writeFile(folder.path("pairs.txt"), yesterday);
    ToolRun r;
    r.args = {"roster.txt", "pairs.txt"};
    r.descriptorLimit = row.limit;
    ToolResult result = runTool(folder, r);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(readFile(folder.path("pairs.txt")), row.pairs);
  }
}

// The limit's signal, left at its default as ulimit -f leaves it, would kill
// the run and lose what standard output still held.
TEST_F(Failures, AFileSizeLimitStandsInForAFullDisk) {
  writeFile(folder.path("roster.txt"), longNames());
  ToolRun r;
  r.args = {"roster.txt", "pairs.txt"};
  r.fileSizeLimit = 1000;
  ToolResult result = runTool(folder, r);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "roundrobin: cannot write 'pairs.txt': disk full\n");
  std::string pairs = readFile(folder.path("pairs.txt"));
  EXPECT_EQ(pairs.size(), 1000u);
  EXPECT_EQ(pairs.substr(0, 6), std::string(6, 'b'));
  EXPECT_EQ(result.out, "Round 1\r\n");  // held until the end, and written then
  // Standard output, a file too, reaching the limit at the end.
  r.args = {"roster.txt", "/dev/null"};
  r.fileSizeLimit = 100;
  result = runTool(folder, r);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "roundrobin: cannot write standard output: disk full\n");
  EXPECT_EQ(result.out, progress(31).substr(0, 100));
}

class Break : public Failures {
 protected:
  // The whole output of an unbroken run, to compare what a broken one wrote.
  std::string unbrokenOutput(const std::string& roster) {
    ToolRun r;
    r.input = roster;
    return runTool(folder, r).out;
  }
  static void expectPrompt(const ToolResult& r) {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "");          // a break says nothing
    EXPECT_LT(r.elapsedMs, 2000);  // from the break to the end
  }
};

TEST_F(Break, WhileTheRosterIsReadFromAPipeThatStaysOpen) {
  ToolRun r;
  r.args = {};
  r.inputKind = Stream::Pipe;
  r.input = "A\r\nB\r\n";
  r.holdStreams = true;
  r.breakAfterMs = 100;
  ToolResult result = runTool(folder, r);
  expectPrompt(result);
  EXPECT_EQ(result.out, "");
}

TEST_F(Break, WhileThePairingFilesOpenWaitsForAReader) {
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  ToolRun r;
  r.args = {"roster.txt", "fifo"};
  r.breakAfterMs = 100;
  ToolResult result = runTool(folder, r);
  expectPrompt(result);
  EXPECT_EQ(result.out, "");
}

TEST_F(Break, WhileTheOutputIsBlockedOnAFullPipe) {
  ToolRun r;
  r.input = longNames();
  r.outputKind = Stream::Pipe;
  r.holdStreams = true;
  r.breakAfterMs = 100;
  ToolResult result = runTool(folder, r);
  expectPrompt(result);
  std::string whole = unbrokenOutput(r.input);
  ASSERT_GT(whole.size(), 100000u);
  // What got out is the start of the schedule: no line is garbled or repeated.
  EXPECT_GT(result.out.size(), 4096u);
  EXPECT_LT(result.out.size(), whole.size());
  EXPECT_EQ(whole.compare(0, result.out.size(), result.out), 0);
}

// A break that strace delivers at the end of one system call: noted there,
// it is acted on at the next, and never lost on the way out.
TEST_F(Break, NotedAtASystemCallItEndsTheRunWith255) {
  if (whyNotTheToolAlone() != nullptr) GTEST_SKIP() << whyNotTheToolAlone();
  writeFile(folder.path("roster.txt"), longNames());
  const size_t unchecked = SIZE_MAX;
  const struct {
    const char* inject;
    int status;
    size_t pairs;  // at most
  } rows[] = {
      // Before the second write: the pairing file holds the first block alone.
      {"inject=write:signal=SIGINT:when=1", 255, 128},
      // While the hooks go back: the break still counts.
      {"inject=rt_sigaction:signal=SIGINT:when=5", 255, unchecked},
      {"inject=rt_sigaction:signal=SIGINT:when=6", 255, unchecked},
      // A close that a signal interrupts released the descriptor all the same.
      {"inject=close:error=EINTR", 0, unchecked},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.inject);
    ToolRun r;
    r.args = {"roster.txt", "pairs.txt"};
    r.under = straceInjecting(row.inject);
    ToolResult result = runTool(folder, r);
    if (result.status == 127) GTEST_SKIP() << "strace is not installed (apt-get install strace)";
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err, "");
    EXPECT_LE(readFile(folder.path("pairs.txt")).size(), row.pairs);
  }
}

TEST_F(Break, DuringTheRoundsStandardOutputStillGetsItsLastLines) {
  // The pairing file is a pipe that is never read, so the run stops in a round.
  writeFile(folder.path("roster.txt"), longNames());
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  int reader = open(folder.path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ToolRun r;
  r.args = {"roster.txt", "fifo"};
  r.breakAfterMs = 100;
  ToolResult result = runTool(folder, r);
  expectPrompt(result);
  std::string pairs;
  char chunk[4096];
  for (ssize_t got; (got = read(reader, chunk, sizeof chunk)) > 0;) pairs.append(chunk, got);
  close(reader);

  ToolRun whole;
  whole.args = {"roster.txt", "pairs.txt"};
  ToolResult complete = runTool(folder, whole);
  std::string allPairs = readFile(folder.path("pairs.txt"));
  // The pipe got whole 128-byte blocks only; the rest of the buffer was lost.
  EXPECT_EQ(pairs.size() % 128, 0u);
  EXPECT_GT(pairs.size(), 0u);
  EXPECT_EQ(allPairs.compare(0, pairs.size(), pairs), 0);
  // Standard output, a disk file, got every progress line begun, at the end.
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(complete.out.compare(0, result.out.size(), result.out), 0);
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  EXPECT_LT(result.out.size(), complete.out.size());
}

}  // namespace

namespace {

class ClosedStreams : public Failures {};

TEST_F(ClosedStreams, ProgressLinesNeverLandInThePairingFile) {
  for (std::vector<int> closed : {std::vector<int>{1}, std::vector<int>{0, 1}}) {
    ToolRun r;
    r.args = {"roster.txt", "pairs.txt"};
    r.closedStreams = closed;
    ToolResult result = runTool(folder, r);
    // The stand-in is no device, as the closed descriptor was none: the
    // progress lines wait for the end, where they fail, and the pairing file
    // gets all of its own lines and no progress line.
    EXPECT_EQ(readFile(folder.path("pairs.txt")), crlf({"A D xxxx_1", "B C xxxx_1", "A C xxxx_2",
                                                        "B D xxxx_2", "A B xxxx_3", "C D xxxx_3"}))
        << closed.size();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "roundrobin: cannot write standard output: Bad file descriptor\n");
  }
}

// Where no stand-in can be had (no descriptor is free for its pipe), a
// closed descriptor stays free and the first file opened would take its
// number: the run opens nothing at all.
TEST_F(ClosedStreams, WithoutAStandInNothingIsOpened) {
  if (whyNotTheToolAlone() != nullptr) GTEST_SKIP() << whyNotTheToolAlone();
  struct {
    std::vector<int> closed;
    std::string err;
  } cases[] = {
      {{0},
       "roundrobin: cannot open a pipe in place of closed standard input: Too many open files\n"},
      {{1},
       "roundrobin: cannot open a pipe in place of closed standard output: Too many open files\n"},
      // Two closed: the pipe takes both numbers, and no number past the
      // standard ones is there to move it to.
      {{0, 1},
       "roundrobin: cannot open a pipe in place of closed standard input: Too many open files\n"},
      {{2}, ""},
      {{0, 2}, ""},
  };
  ToolRun r;
  r.args = {"roster.txt", "pairs.txt"};
  r.descriptorLimit = 3;  // the standard numbers alone
  for (const auto& c : cases) {
    r.closedStreams = c.closed;
    ToolResult result = runTool(folder, r);
    EXPECT_EQ(result.status, 1) << c.closed[0];
    EXPECT_EQ(result.err, c.err) << c.closed[0];
    EXPECT_FALSE(fileExists(folder.path("pairs.txt"))) << c.closed[0];
    EXPECT_EQ(result.out, "") << c.closed[0];
  }
  // The message to a file past its size limit fails as any write there does,
  // rather than kill the process with the limit's signal.
  r.closedStreams = {1};
  r.errorPath = folder.path("err.txt");
  r.fileSizeLimit = 0;
  ToolResult result = runTool(folder, r);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
}

// The stand-in is a pipe of the tool's own: it needs no /dev, as in a bare chroot.
TEST_F(ClosedStreams, AStandInNeedsNoDevices) {
  ToolRun r;
  r.args = {"roster.txt", "pairs.txt"};
  r.withoutDevices = true;
  r.closedStreams = {1};
  ToolResult result = runTool(folder, r);
  // Only the harness's own codes for a start it could not make: anything else
  // the tool did is the tool's, and a failure of it fails the test.
  if (result.status == 123 || result.status == 127)
    GTEST_SKIP() << "no run without /dev here: it takes root and a static build";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "roundrobin: cannot write standard output: Bad file descriptor\n");
  EXPECT_EQ(readFile(folder.path("pairs.txt")).size(), 6u * 12);
}

TEST_F(ClosedStreams, MessagesNeverLandInThePairingFile) {
  writeFile(folder.path("roster.txt"), "A\nB\n");  // draws the LF warning
  struct {
    const char* roster;
    std::vector<int> closed;
    int status;
    std::string out;
  } cases[] = {
      {"roster.txt", {0, 2}, 0, "Round 1\r\n"},  // the roster opens on the lowest descriptor
      {"nope.txt", {2}, 1, ""},                  // nothing is opened at all
  };
  for (const auto& c : cases) {
    unlink(folder.path("pairs.txt").c_str());
    ToolRun r;
    r.args = {c.roster, "pairs.txt"};
    r.closedStreams = c.closed;
    ToolResult result = runTool(folder, r);
    EXPECT_EQ(result.status, c.status) << c.roster;
    EXPECT_EQ(fileExists(folder.path("pairs.txt")), c.status == 0) << c.roster;
    EXPECT_EQ(readFile(folder.path("pairs.txt")), "") << c.roster;
    EXPECT_EQ(result.out, c.out) << c.roster;
  }
}

// A closed stream's name leads to nothing, as on a system that closed it for
// good: its stand-in reached through /proc's link is no file to read or write.
TEST_F(ClosedStreams, TheNameOfAClosedStreamNamesNothing) {
  const std::string missing = "': No such file or directory\n";
  struct {
    std::vector<std::string> args;
    std::vector<int> closed;
    std::string err;
  } cases[] = {
      {{"roster.txt", "/dev/stderr"}, {2}, ""},
      {{"roster.txt", "/dev/fd/2"}, {2}, ""},
      {{"roster.txt", "/proc/self/fd/2"}, {2}, ""},
      {{"roster.txt", "/dev/stdout"}, {1}, "roundrobin: cannot create '/dev/stdout" + missing},
      {{"roster.txt", "/dev/stdin"}, {0}, "roundrobin: cannot create '/dev/stdin" + missing},
      {{"/dev/stdin", "pairs.txt"}, {0}, "roundrobin: cannot open '/dev/stdin" + missing},
      {{"/dev/fd/0", "pairs.txt"}, {0}, "roundrobin: cannot open '/dev/fd/0" + missing},
  };
  for (const auto& c : cases) {
    ToolRun r;
    r.args = c.args;
    r.closedStreams = c.closed;
    ToolResult result = runTool(folder, r);
    EXPECT_EQ(result.status, 1) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(result.err, c.err) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(result.out, "") << c.args[0] << " " << c.args[1];
  }
  // The null device under its own name is still one.
  ToolRun r;
  r.args = {"roster.txt", "/dev/null"};
  r.closedStreams = {2};
  ToolResult result = runTool(folder, r);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, progress(3));
  r.args = {"/dev/null", "pairs.txt"};
  r.closedStreams = {0};
  result = runTool(folder, r);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, progress(0));
  // The real /dev/null on another stream is no stand-in, whichever name reaches it.
  struct {
    std::vector<std::string> args;
    std::vector<int> closed;
    const char* input;
    const char* output;
    std::vector<std::string> under;
  } real[] = {{{"roster.txt", "/dev/stdout", "T"}, {0}, nullptr, "/dev/null", {}},
              {{"/dev/stdin", "pairs.txt", "T"}, {1}, "/dev/null", nullptr, {}},
              {{"roster.txt", "/dev/null"},
               {2},
               nullptr,
               nullptr,
               straceInjecting("inject=openat2:error=ENOSYS")}};
  for (const auto& c : real) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ToolRun run;
    run.args = c.args;
    run.closedStreams = c.closed;
    if (c.input != nullptr) run.inputPath = c.input;
    if (c.output != nullptr) run.outputPath = c.output;
    run.under = c.under;
    result = runTool(folder, run);
    if (result.status == 127) GTEST_SKIP() << "strace is not installed (apt-get install strace)";
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
}

// Whether a name reaches the stand-in is asked of the handle it opened: a
// query that fails there, or anywhere in the run, refuses it like any other
// that gets no answer. The run ends with 1, never on the stand-in's pipe
// (waiting for ever to read it, or writing the schedule into it), and the
// pairing file is as it was.
TEST_F(ClosedStreams, AFailedQueryOfTheStandInRefusesAndEnds) {
  if (whyNotTheToolAlone() != nullptr) GTEST_SKIP() << whyNotTheToolAlone();
  const std::string roster = readFile(folder.path("roster.txt"));
  struct {
    std::vector<std::string> args;
    int closed;
  } rows[] = {
      {{"/dev/stdin", "pairs.txt", "T"}, 0},
      {{"roster.txt", "/dev/stderr", "T"}, 2},
  };
  for (const auto& row : rows) {
    ToolRun run;
    run.args = row.args;
    run.closedStreams = {row.closed};
    std::string why;
    const int queries = statusQueries(folder, run, why);
    if (queries < 0) GTEST_SKIP() << why;
    for (int error : {ENOMEM, EINTR, EIO}) {
      for (int nth = 1; nth <= queries; ++nth) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1] + ", " + strerror(error) + " at query " +
                     std::to_string(nth));
        writeFile(folder.path("pairs.txt"), "yesterday\r\n");
        run.under = failingStatusQuery(error, nth);
        run.under.insert(run.under.begin(), {"timeout", "10"});  // 124 where it hangs
        ToolResult result = runTool(folder, run);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readFile(folder.path("pairs.txt")), "yesterday\r\n");
        EXPECT_EQ(readFile(folder.path("roster.txt")), roster);
        if (row.closed == 2) {
          EXPECT_EQ(result.err, "");  // it had nowhere to go
        } else {
          EXPECT_EQ(result.err.rfind("roundrobin: cannot open ", 0), 0u) << result.err;
        }
      }
    }
  }
}

// A standard stream whose descriptor only names a symbolic link (O_PATH) has
// no type the tool knows: it is no file a create would empty, so a new
// pairing file is written whole, and only the writes to that stream fail.
// It could stand for any file, so an existing pairing file is not emptied.
TEST_F(ClosedStreams, AStandardStreamOfNoKnownTypeIsLeftAlone) {
  ASSERT_EQ(symlink("nowhere", folder.path("link").c_str()), 0);
  const std::string schedule =
      crlf({"A D xxxx_1", "B C xxxx_1", "A C xxxx_2", "B D xxxx_2", "A B xxxx_3", "C D xxxx_3"});
  const std::string yesterday = crlf({"A B Spring_1"});
  const struct {
    const char* label;
    bool output;  // standard output is the link's descriptor, else standard error is
    bool existing;
    int status;
    std::string err;
    std::string pairs;
  } rows[] = {
      {"standard output, a new pairing file", true, false, 1,
       "roundrobin: cannot write standard output: Bad file descriptor\n", schedule},
      {"standard error, a new pairing file", false, false, 0, "", schedule},
      {"standard output, an existing pairing file", true, true, 1,
       "roundrobin: cannot create 'pairs.txt': it may be standard output's file\n", yesterday},
      {"standard error, an existing pairing file", false, true, 1, "", yesterday},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    unlink(folder.path("pairs.txt").c_str());
    if (row.existing) writeFile(folder.path("pairs.txt"), yesterday);
    ToolRun r;
    r.args = {"roster.txt", "pairs.txt"};
    if (row.output) {
      r.outputKind = Stream::PathOnly;
      r.outputPath = folder.path("link");
    } else {
      r.errorKind = Stream::PathOnly;
      r.errorPath = folder.path("link");
    }
    ToolResult result = runTool(folder, r);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, row.output ? "" : progress(row.existing ? 0 : 3));
    EXPECT_EQ(readFile(folder.path("pairs.txt")), row.pairs);
  }
}

// A write of no bytes is no request, so with nothing to write a closed
// standard output meets no failure.
TEST_F(ClosedStreams, AnEmptyRosterWritesNothingToAClosedStandardOutput) {
  writeFile(folder.path("empty.txt"), "");
  ToolRun r;
  r.args = {"empty.txt", "pairs.txt"};
  r.closedStreams = {1};
  ToolResult result = runTool(folder, r);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFile(folder.path("pairs.txt")), "");
}

TEST_F(ClosedStreams, AClosedStandardInputIsAReadFailure) {
  ToolRun r;
  r.closedStreams = {0};
  ToolResult result = runTool(folder, r);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "roundrobin: cannot read standard input: Bad file descriptor\n");
  EXPECT_EQ(result.out, "");
}

}  // namespace
