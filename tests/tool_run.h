// Runs the real roundrobin binary in a folder of its own, with real files,
// pipes and terminals as its standard streams.
#pragma once

#include <string>
#include <vector>

// PathOnly: a descriptor that only names a file (O_PATH), here a symbolic
// link's own, whose type is none a stream has; nothing is read or written on it.
enum class Stream { File, Pipe, Terminal, ClosedPipe, Socket, PathOnly };

struct ToolRun {
  std::vector<std::string> args;
  std::string input;      // standard input's bytes
  std::string inputPath;  // when set, standard input is this file as it stands
  Stream inputKind = Stream::File;
  Stream outputKind = Stream::File;  // how standard output is connected
  std::string outputPath;            // when set, standard output is opened on this file
  bool appendOutput = false;         // that file is opened for appending, as >> does
  std::string errorPath;             // when set, standard error is opened on this file
  bool appendError = false;          // that file is opened for appending, as 2>> does
  Stream errorKind = Stream::File;   // how standard error is connected to that file
  bool errorToOutput = false;        // standard error is standard output's descriptor (2>&1)
  bool oneTerminal = false;          // standard input and output are one terminal, the
                                     // tool's controlling terminal (/dev/tty)
  bool withoutDevices = false;       // the tool's folder is the root of its file system,
                                     // where no /dev is (when the test may chroot)
  bool unprivileged = false;         // when the test runs as root, the tool runs as
                                     // nobody, so that file permissions hold
  long fileSizeLimit = -1;           // RLIMIT_FSIZE in bytes, SIGXFSZ at its default
  long descriptorLimit = -1;         // RLIMIT_NOFILE
  int creationMask = -1;             // the umask the tool starts with
  int lowestFreeDescriptor = -1;     // every descriptor from 3 below this one is open (on
                                     // /dev/null), so the tool's first open gets this one;
                                     // status 122 where the limit cannot be raised for it
  int breakAfterMs = -1;             // sends SIGINT this long after the start, once the
                                     // tool waits in a system call
  std::vector<int> closedStreams;    // standard descriptors the tool starts without
  std::vector<std::string> under;    // a command the tool runs under, found on PATH, such
                                     // as strace injecting a fault; status 127 without it
  bool holdStreams = false;          // keeps standard input open and standard output
                                     // unread until the process has ended
};

struct ToolResult {
  int status = -1;  // the exit status, or -1 when a signal ended the process
  int signal = 0;
  std::string out;     // standard output's bytes
  std::string err;     // standard error's bytes, read back from errorPath when set
  long elapsedMs = 0;  // from the break, or the start, to the end of the process
};

// A fresh temporary folder, removed again with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// The lines, each ended with CR LF, as rosters and the tool's output are.
std::string crlf(const std::vector<std::string>& lines);
// The progress lines of a run of that many rounds: "Round 1" CR LF and on.
std::string progress(int rounds);

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Runs the binary in folder with the given words; waits for its end.
ToolResult runTool(const TempFolder& folder, const ToolRun& run);

// strace, injecting a fault or a signal at the system calls the inject
// expression names, counted from the process's start (as ToolRun::under).
std::vector<std::string> straceInjecting(const std::string& inject);
// Why a run's system calls and descriptors are not the tool's alone, or null
// when they are: a sanitizer's run-time makes calls and holds descriptors of
// its own, which shift strace's counts and take from a descriptor limit.
const char* whyNotTheToolAlone();
// strace failing the nth status query of each kind (fstat, stat and their
// kin) with that error, as ToolRun::under.
std::vector<std::string> failingStatusQuery(int error, int nth);
// How many status queries the run makes, as strace counts them (the count
// that the when= of an injection at them runs to); -1 where strace cannot
// trace it (not installed, or ptrace not permitted), with why.
int statusQueries(const TempFolder& folder, ToolRun run, std::string& why);
