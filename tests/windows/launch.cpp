// windows-launch.exe FILE [HANDLES [HOW]]: runs the command line that FILE
// holds and ends with its exit status. Wine makes a program's command line
// from Unix arguments, quoting them its own way; a test that needs one
// exactly writes it to a file.
//
// HANDLES says what the program gets as its standard handles 0, 1 and 2, one
// letter each: k this program's own, n none (a null handle), b a handle value
// that is not open. The default is kkk. For standard input also:
//   m a message-mode pipe, read in message mode, that gets this program's own
//     standard input as two messages, its halves, with one of no bytes
//     between them; then this end is closed.
//   d a pipe that gets this program's own standard input; then this end
//     waits until all of it is read and disconnects, as a server ends a
//     client's session.
//   o a pipe that gets this program's own standard input; then this end
//     waits until all of it is read, makes the file ROUNDROBIN_FED_MARK
//     names, if any, and stays open, sending nothing more, as a server that
//     has gone quiet.
//
// HOW is a (the default), the file's bytes as they are, through
// CreateProcessA; or w, the file's UTF-8 as UTF-16, through CreateProcessW,
// as cmd and PowerShell start a program.
//
// Where ROUNDROBIN_ROSTER_PIPE holds a name, this program also serves a pipe
// of that name with one instance, as a one-client server does: the first
// client that opens it by name gets this program's own standard input, and
// then its session ends. A second client in the meantime finds it busy.
//
// Where ROUNDROBIN_PAIRS_PIPE holds a name, it serves a pipe of that name with
// one instance as well, the other way: what its first client writes, until it
// closes the pipe, goes to the file ROUNDROBIN_PAIRS_COPY names.
#include <windows.h>

namespace {

char commandLine[40000];
wchar_t wideCommandLine[40000];
char fed[65536];  // this program's own standard input, for m and d
DWORD fedLength = 0;
HANDLE server = nullptr;  // this end of the pipe of m or d

// The words of this program's own command line, which has no quoted spaces.
const char* nextWord(const char*& at, char* word, int size) {
  while (*at == ' ' || *at == '\t') ++at;
  int length = 0;
  while (*at != 0 && *at != ' ' && *at != '\t') {
    if (length < size - 1) word[length++] = *at;
    ++at;
  }
  word[length] = 0;
  return length > 0 ? word : nullptr;
}

bool readCommandLine(const char* name) {
  HANDLE file =
      CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD length = 0;
  BOOL ok = ReadFile(file, commandLine, sizeof commandLine - 1, &length, nullptr);
  CloseHandle(file);
  commandLine[length] = 0;
  return ok != 0;
}

// Appends the decimal form of value to text.
void appendNumber(char* text, DWORD value) {
  char digits[12];
  int at = sizeof digits - 1;
  digits[at] = 0;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  lstrcatA(text, digits + at);
}

// Says on this program's own standard error why it could not start the
// program, and ends with 121.
[[noreturn]] void fail(const char* what, DWORD error) {
  char line[80] = "windows-launch: ";
  lstrcatA(line, what);
  lstrcatA(line, " failed with error ");
  appendNumber(line, error);
  lstrcatA(line, "\r\n");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, lstrlenA(line), &written, nullptr);
  ExitProcess(121);
}

void readOwnInput() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD got = 0;
  while (fedLength < sizeof fed &&
         ReadFile(in, fed + fedLength, sizeof fed - fedLength, &got, nullptr) && got != 0) {
    fedLength += got;
  }
}

// The pipes ROUNDROBIN_ROSTER_PIPE and ROUNDROBIN_PAIRS_PIPE name, if any,
// served to the program's first client of each.
HANDLE rosterPipe = INVALID_HANDLE_VALUE;
HANDLE pairsPipe = INVALID_HANDLE_VALUE;
HANDLE pairsCopy = INVALID_HANDLE_VALUE;
OVERLAPPED pairsWait = {};  // the pairing pipe's wait for its client, then each read

bool environment(const char* variable, char (&value)[256]) {
  DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
  return length != 0 && length < sizeof value;
}

// The roster's pipe does not wait, so that a program that never opens it is
// not waited for.
void openRosterPipe(const char* name) {
  rosterPipe = CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                4096, 0, nullptr);
  if (rosterPipe == INVALID_HANDLE_VALUE) fail("CreateNamedPipe", GetLastError());
  readOwnInput();
}

// The pairing pipe waits for its client in the background: a pipe that does
// not wait would read nothing while the client has written nothing yet.
void openPairsPipe(const char* name, const char* copy) {
  pairsPipe = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  if (pairsPipe == INVALID_HANDLE_VALUE) fail("CreateNamedPipe", GetLastError());
  pairsWait.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!ConnectNamedPipe(pairsPipe, &pairsWait) && GetLastError() != ERROR_IO_PENDING &&
      GetLastError() != ERROR_PIPE_CONNECTED) {
    fail("ConnectNamedPipe", GetLastError());
  }
  pairsCopy = CreateFileA(copy, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (pairsCopy == INVALID_HANDLE_VALUE) fail("CreateFile of the copy", GetLastError());
}

void openServedPipes() {
  char name[256];
  char copy[256];
  if (environment("ROUNDROBIN_ROSTER_PIPE", name)) openRosterPipe(name);
  if (environment("ROUNDROBIN_PAIRS_PIPE", name) && environment("ROUNDROBIN_PAIRS_COPY", copy)) {
    openPairsPipe(name, copy);
  }
}

// Whether the roster's client has come; from then on the pipe waits in its calls.
bool rosterClientCame() {
  if (rosterPipe == INVALID_HANDLE_VALUE || ConnectNamedPipe(rosterPipe, nullptr) ||
      GetLastError() != ERROR_PIPE_CONNECTED) {
    return false;
  }
  DWORD mode = PIPE_WAIT;
  SetNamedPipeHandleState(rosterPipe, &mode, nullptr, nullptr);
  return true;
}

void sendRoster() {
  DWORD written = 0;
  WriteFile(rosterPipe, fed, fedLength, &written, nullptr);
  FlushFileBuffers(rosterPipe);  // until the program has read it all
  DisconnectNamedPipe(rosterPipe);
  rosterPipe = INVALID_HANDLE_VALUE;
}

// Whether the pairing pipe's client has come, and may have gone again.
bool pairsClientCame() {
  DWORD none = 0;
  return pairsPipe != INVALID_HANDLE_VALUE &&
         GetOverlappedResult(pairsPipe, &pairsWait, &none, FALSE);
}

// Until the client closes its end: what it wrote stays to be read.
void copyPairs() {
  static char block[4096];
  for (;;) {
    DWORD got = 0;
    DWORD put = 0;
    if (!ReadFile(pairsPipe, block, sizeof block, nullptr, &pairsWait) &&
        GetLastError() != ERROR_IO_PENDING) {
      break;
    }
    if (!GetOverlappedResult(pairsPipe, &pairsWait, &got, TRUE)) break;
    WriteFile(pairsCopy, block, got, &put, nullptr);
  }
  CloseHandle(pairsCopy);
  pairsPipe = INVALID_HANDLE_VALUE;
}

// Until the program ends, and one look after: a client may write and leave
// between two looks.
void servePipes(HANDLE program) {
  bool running = true;
  while (running && (rosterPipe != INVALID_HANDLE_VALUE || pairsPipe != INVALID_HANDLE_VALUE)) {
    running = WaitForSingleObject(program, 10) == WAIT_TIMEOUT;
    if (rosterClientCame()) sendRoster();
    if (pairsClientCame()) copyPairs();
  }
}

// The program's end of a new pipe, inheritable; this end is kept in server.
HANDLE makePipe(bool messages) {
  char name[64] = "\\\\.\\pipe\\roundrobin-launch-";
  appendNumber(name, GetCurrentProcessId());
  DWORD type = messages ? PIPE_TYPE_MESSAGE : PIPE_TYPE_BYTE;
  server =
      CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, type | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) fail("CreateNamedPipe", GetLastError());
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE client = CreateFileA(name, GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, &inherited,
                              OPEN_EXISTING, 0, nullptr);
  if (client == INVALID_HANDLE_VALUE) fail("CreateFile of the pipe", GetLastError());
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (messages && !SetNamedPipeHandleState(client, &mode, nullptr, nullptr)) {
    fail("SetNamedPipeHandleState", GetLastError());
  }
  readOwnInput();
  return client;
}

HANDLE standardHandle(int which, char given) {
  const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (given == 'n') return nullptr;
  if (given == 'b') return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7F0 + 4 * which));
  if (which == 0 && (given == 'm' || given == 'd' || given == 'o')) return makePipe(given == 'm');
  HANDLE own = GetStdHandle(ids[which]);
  SetHandleInformation(own, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return own;
}

// A write that fails finds the program gone: its status says why.
void send(const char* bytes, DWORD count) {
  DWORD written = 0;
  WriteFile(server, bytes, count, &written, nullptr);
}

// Sends the pipe of m or d what it carries, and ends it as the letter says.
void feed(char how) {
  if (how == 'm') {
    DWORD half = fedLength / 2;
    send(fed, half);
    send(fed, 0);
    send(fed + half, fedLength - half);
    CloseHandle(server);
  } else if (how == 'd') {
    send(fed, fedLength);
    FlushFileBuffers(server);  // until the program has read it all
    if (!DisconnectNamedPipe(server)) fail("DisconnectNamedPipe", GetLastError());
  } else {
    send(fed, fedLength);
    FlushFileBuffers(server);  // until the program has read it all; then no more
    char mark[256];
    if (environment("ROUNDROBIN_FED_MARK", mark)) {
      CloseHandle(CreateFileA(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
  }
}

template <typename StartupInfo>
StartupInfo startupInfo(const HANDLE handles[3]) {
  StartupInfo info = {};
  info.cb = sizeof info;
  info.dwFlags = STARTF_USESTDHANDLES;
  info.hStdInput = handles[0];
  info.hStdOutput = handles[1];
  info.hStdError = handles[2];
  return info;
}

// Under load Wine has once refused a start, without a word on why. A start
// that failed ran nothing, so it is made again; the third failure says why.
PROCESS_INFORMATION start(const HANDLE handles[3], bool wide) {
  STARTUPINFOA startA = startupInfo<STARTUPINFOA>(handles);
  STARTUPINFOW startW = startupInfo<STARTUPINFOW>(handles);
  PROCESS_INFORMATION started;
  for (int tries = 1;; ++tries) {
    BOOL ok = wide ? CreateProcessW(nullptr, wideCommandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                    nullptr, &startW, &started)
                   : CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                    nullptr, &startA, &started);
    if (ok) return started;
    DWORD error = GetLastError();
    if (tries == 3) fail("CreateProcess", error);
    Sleep(200);
  }
}

}  // namespace

extern "C" [[noreturn]] void launchMain() {
  const char* at = GetCommandLineA();
  char file[512];
  char handles[8];
  char how[8];
  nextWord(at, file, sizeof file);  // this program's name
  if (nextWord(at, file, sizeof file) == nullptr || !readCommandLine(file)) ExitProcess(120);
  if (nextWord(at, handles, sizeof handles) == nullptr) lstrcpyA(handles, "kkk");
  if (nextWord(at, how, sizeof how) == nullptr) lstrcpyA(how, "a");
  bool wide = how[0] == 'w';
  if (wide && MultiByteToWideChar(CP_UTF8, 0, commandLine, -1, wideCommandLine,
                                  sizeof wideCommandLine / sizeof wideCommandLine[0]) == 0) {
    ExitProcess(120);
  }

  HANDLE given[3];
  for (int which = 0; which < 3; ++which) given[which] = standardHandle(which, handles[which]);
  openServedPipes();
  PROCESS_INFORMATION started = start(given, wide);
  servePipes(started.hProcess);
  if (server != nullptr) {
    CloseHandle(given[0]);  // the program holds the pipe's other end alone
    feed(handles[0]);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 122;
  GetExitCodeProcess(started.hProcess, &status);
  ExitProcess(status);
}
