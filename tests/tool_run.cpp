/*
 * Starts the tool as a child process on files, pipes, sockets or pseudo-terminals, and gathers its
 * output, exit status and timing. connect makes both ends of each stream, and runTool forks,
 * arranges the child's descriptors, limits and user, and executes the binary. In the parent, one
 * thread feeds input while others drain output, and the main thread may send a break and waits for
 * the end. Those threads are joined before the result is returned. The strace helpers only build
 * the words that go in front of the binary, or count the lines of a trace.
 */
#include "tests/tool_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/roundrobin-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempFolder::~TempFolder() {
  std::string command = "rm -rf '" + root_ + "'";
  if (system(command.c_str()) != 0) perror("rm");
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string progress(int rounds) {
  std::string bytes;
  for (int r = 1; r <= rounds; ++r) bytes += "Round " + std::to_string(r) + "\r\n";
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string; callers that must tell the two apart need
// fileExists.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool fileExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

namespace {

// Reads to the end of the data or the first error and then closes fd, so the descriptor belongs to
// this function and the caller must not close it again.
std::string drain(int fd) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;  // a terminal's master gives EIO once the child has gone
    bytes.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

// The parent's end and the child's end of one standard stream.
struct Ends {
  // Stays -1 where the parent has nothing to feed or drain, as with a file; runTool starts its
  // threads by this test.
  int parent = -1;
  int child = -1;
};

Ends connect(Stream kind, const std::string& filePath, bool forInput, bool append = false) {
  Ends ends;
  if (kind == Stream::File) {
    ends.child =
        forInput ? open(filePath.c_str(), O_RDONLY)
                 : open(filePath.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
  } else if (kind == Stream::PathOnly) {
    ends.child = open(filePath.c_str(), O_PATH | O_NOFOLLOW);
  } else if (kind == Stream::Socket) {
    int p[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, p) != 0) throw std::runtime_error("socketpair failed");
    ends.parent = p[0];
    ends.child = p[1];
  } else if (kind == Stream::Pipe || kind == Stream::ClosedPipe) {
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe failed");
    // p[0] is the reading end and p[1] the writing end, so the child gets p[0] for its input and
    // p[1] for its output.
    ends.parent = forInput ? p[1] : p[0];
    ends.child = forInput ? p[0] : p[1];
    if (kind == Stream::ClosedPipe) {
      close(ends.parent);  // nobody will ever read or write the other end
      ends.parent = -1;
    }
  } else {
    struct termios raw;
    cfmakeraw(&raw);  // the bytes exactly as written, no CR added
    if (openpty(&ends.parent, &ends.child, nullptr, &raw, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
  }
  if (ends.child < 0) throw std::runtime_error("cannot open " + filePath);
  return ends;
}

// Waits until the child catches SIGINT and sleeps in a system call, so that a
// break sent then finds the tool blocked, however loaded the machine is.
void waitUntilBlocked(pid_t child) {
  // Gives up after 500 tries with 10 ms between them, about five seconds, and returns without an
  // error; the caller then sends its signal all the same.
  for (int attempt = 0; attempt < 500; ++attempt) {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    bool sleeping = false;
    bool catching = false;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0) sleeping = line.find('S') != std::string::npos;
      if (line.rfind("SigCgt:", 0) == 0) {
        // SigCgt is a hexadecimal mask in which signal n has bit n - 1. SIGINT is 2, so a mask of
        // 0000000000004002 shifted right by one has its lowest bit set: the signal is caught.
        catching = (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
      }
    }
    if (sleeping && catching) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

std::vector<std::string> straceInjecting(const std::string& inject) {
  // The trace itself goes to /dev/null, as strace would otherwise write it to the standard error
  // that the test reads as the tool's.
  return {"strace", "-o", "/dev/null", "-e", inject};
}

const char* whyNotTheToolAlone() {
#ifdef ROUNDROBIN_INSTRUMENTED
  return "the sanitizers' run-time makes system calls and holds descriptors of its own";
#else
  return nullptr;
#endif
}

ToolResult runTool(const TempFolder& folder, const ToolRun& run) {
  signal(SIGPIPE, SIG_IGN);  // a child gone early must not end the test with it
  std::string inputPath = run.inputPath.empty() ? folder.path(".stdin") : run.inputPath;
  std::string outputPath = run.outputPath.empty() ? folder.path(".stdout") : run.outputPath;
  if (run.inputKind == Stream::File && run.inputPath.empty()) writeFile(inputPath, run.input);
  // With one terminal the child has a single descriptor for input and output, so out stays at -1
  // on both ends until the parent borrows the master below.
  Ends in = connect(run.oneTerminal ? Stream::Terminal : run.inputKind, inputPath, true);
  Ends out =
      run.oneTerminal ? Ends{} : connect(run.outputKind, outputPath, false, run.appendOutput);
  Ends err = run.errorPath.empty() ? connect(Stream::Pipe, "", false)
                                   : connect(run.errorKind, run.errorPath, false, run.appendError);

  // Holds bare pointers into under, binary and args. Those strings must stay alive and unchanged
  // until the exec, which is why binary gets its final value before its address is taken.
  std::vector<char*> argv;
  std::vector<std::string> under = run.under;
  for (std::string& word : under) argv.push_back(word.data());
  std::string binary = ROUNDROBIN_BINARY;
  if (run.unprivileged && geteuid() == 0) {
    // A copy in the test's folder that the user nobody may run: the build folder may
    // be closed to others (a umask of 077).
    binary = folder.path(".roundrobin");
    writeFile(binary, readFile(ROUNDROBIN_BINARY));
    // writeFile creates the copy without execute permission, and chmod sets the exact mode
    // whatever the umask is.
    chmod(binary.c_str(), 0755);
  }
  argv.push_back(binary.data());
  std::vector<std::string> args = run.args;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t child = fork();
  // Checked steps that fail leave with a status of their own: 122 descriptors, 123 changed root,
  // 124 user, 125 terminal, 126 folder, 127 exec. _exit keeps the child from running the test
  // program's exit handlers or flushing its copied buffers.
  if (child == 0) {
    // The tool starts with the signal handling a shell gives a foreground job.
    signal(SIGINT, SIG_DFL);
    // An ignored signal stays ignored across exec, so the parent's SIG_IGN would otherwise reach
    // the tool.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);  // as a shell's ulimit -f leaves it: the limit kills
    if (run.fileSizeLimit >= 0) {
      struct rlimit limit = {static_cast<rlim_t>(run.fileSizeLimit),
                             static_cast<rlim_t>(run.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    dup2(in.child, 0);
    dup2(run.oneTerminal ? in.child : out.child, 1);
    // Descriptor 1 must already be in place, since errorToOutput copies it.
    dup2(run.errorToOutput ? 1 : err.child, 2);
    // Drops the inherited parent ends too. A child still holding the writing end of its own input
    // pipe would never see the end of its input.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    // Only a session leader without a controlling terminal can take one, so setsid comes first;
    // the ioctl needs descriptor 0, so closedStreams is handled after it.
    if (run.oneTerminal && (setsid() < 0 || ioctl(0, TIOCSCTTY, 0) != 0)) _exit(125);
    for (int fd : run.closedStreams) close(fd);
    if (run.lowestFreeDescriptor >= 0) {
      struct rlimit limit;
      getrlimit(RLIMIT_NOFILE, &limit);
      // Leaves room above the filled range: for 300, descriptors up to 299 are taken and a limit
      // of 308 still allows 300 to 307.
      const rlim_t needed = static_cast<rlim_t>(run.lowestFreeDescriptor) + 8;
      if (limit.rlim_max < needed) limit.rlim_max = needed;  // as root only
      limit.rlim_cur = limit.rlim_max;
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(122);
      int null = open("/dev/null", O_RDONLY);
      // With 0 to 2 open, null is 3; for a lowest free descriptor of 10 the loop fills 4 to 9.
      // Copies made by dup2 stay open across exec, so the tool's first open gets 10.
      for (int fd = null + 1; fd < run.lowestFreeDescriptor; ++fd) {
        if (dup2(null, fd) != fd) _exit(122);
      }
    }
    if (run.creationMask >= 0) umask(static_cast<mode_t>(run.creationMask));
    if (run.descriptorLimit >= 0) {
      struct rlimit limit = {static_cast<rlim_t>(run.descriptorLimit),
                             static_cast<rlim_t>(run.descriptorLimit)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (run.unprivileged && geteuid() == 0) {
      const gid_t nobody = 65534;
      // The user id goes last, because without root the groups could no longer be changed. Raising
      // the hard descriptor limit above needs root as well.
      if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(124);
    }
    if (run.withoutDevices) {
      // Started from a descriptor opened before, as no path leads to it after.
      int binary = open(argv[0], O_RDONLY | O_CLOEXEC);
      if (binary < 0 || chroot(folder.root().c_str()) != 0 || chdir("/") != 0) _exit(123);
      // An empty path with AT_EMPTY_PATH executes the open descriptor itself, and O_CLOEXEC keeps
      // that descriptor from showing up in the tool.
      syscall(SYS_execveat, binary, "", argv.data(), environ, AT_EMPTY_PATH);
      _exit(127);
    }
    if (chdir(folder.root().c_str()) != 0) _exit(126);
    // Searches PATH for a word without a slash, which is how a command such as strace in under is
    // found.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent must let go of the child's ends, or its own copies would keep drain from ever
  // seeing the end of the output.
  close(in.child);
  if (run.oneTerminal) out.parent = in.parent;  // read and written through one master
  if (out.child >= 0) close(out.child);
  close(err.child);
  std::thread feeder;
  if (in.parent >= 0) {
    bool hold = run.holdStreams || run.oneTerminal;  // the master is drained below
    // Writes from a thread because input larger than a pipe's buffer blocks until the tool reads
    // it. Closing fd afterwards is what gives the tool its end of input.
    feeder = std::thread([fd = in.parent, bytes = run.input, hold] {
      if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) < 0) perror("write");
      if (!hold) close(fd);
    });
  }
  ToolResult result;
  std::thread errReader;
  if (err.parent >= 0) errReader = std::thread([&] { result.err = drain(err.parent); });
  std::thread outReader;
  // With holdStreams nobody empties the stream before waitpid returns, so a tool that fills it
  // stays blocked until a signal ends it.
  if (out.parent >= 0 && !run.holdStreams) {
    outReader = std::thread([&] { result.out = drain(out.parent); });
  }
  auto interrupted = std::chrono::steady_clock::now();
  if (run.breakAfterMs >= 0) {
    // Not yet waited for, so the process id is still the child's.
    std::this_thread::sleep_for(std::chrono::milliseconds(run.breakAfterMs));
    waitUntilBlocked(child);
    kill(child, SIGINT);
    interrupted = std::chrono::steady_clock::now();
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - interrupted)
                                           .count());
  if (outReader.joinable()) outReader.join();
  if (out.parent >= 0 && run.holdStreams) result.out = drain(out.parent);
  if (errReader.joinable()) errReader.join();
  if (feeder.joinable()) feeder.join();
  // Closed only now, so that the tool saw no end of input while it ran. With one terminal, drain
  // has already closed this same descriptor.
  if (run.holdStreams && in.parent >= 0 && !run.oneTerminal) close(in.parent);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // A device such as /dev/full, or a FIFO, is not read back: it never ends.
  struct stat output;
  if (run.outputKind == Stream::File && !run.oneTerminal &&
      stat(outputPath.c_str(), &output) == 0 && S_ISREG(output.st_mode)) {
    result.out = readFile(outputPath);
  }
  if (!run.errorPath.empty()) result.err = readFile(run.errorPath);
  return result;
}

std::vector<std::string> failingStatusQuery(int error, int nth) {
  // For ENOENT and 2 this gives inject=%fstat,%stat:error=ENOENT:when=2. The error must be a
  // number the C library has a name for, as strerrorname_np returns null for others.
  return straceInjecting("inject=%fstat,%stat:error=" + std::string(strerrorname_np(error)) +
                         ":when=" + std::to_string(nth));
}

int statusQueries(const TempFolder& folder, ToolRun run, std::string& why) {
  const std::string trace = folder.path(".trace");
  // Removes an earlier trace, so that its lines are not counted when strace fails to start.
  unlink(trace.c_str());
  // Replaces whatever command the caller had put in under; run is a copy, so the caller's own
  // stays as it was.
  run.under = {"strace", "-o", trace, "-e", "trace=%fstat,%stat"};
  ToolResult r = runTool(folder, run);
  std::istringstream lines(readFile(trace));
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.find("stat") != line.npos;
  if (r.status == 127) why = "strace is not installed (apt-get install strace)";
  // Keeps the more exact message about a missing strace. why should come in empty, as older text
  // in it would suppress this one.
  if (count == 0 && why.empty()) why = "strace cannot trace here: " + r.err;
  return count == 0 ? -1 : count;
}
