// windows-launch.exe FILE [HANDLES]: runs the command line that FILE holds,
// byte for byte, and ends with its exit status. Wine makes a program's command
// line from Unix arguments, quoting them its own way; a test that needs one
// exactly writes it to a file.
//
// HANDLES says what the program gets as its standard handles 0, 1 and 2, one
// letter each: k this program's own, n none (a null handle), b a handle value
// that is not open. The default is kkk.
#include <windows.h>

namespace {

char commandLine[40000];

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

HANDLE standardHandle(int which, char given) {
  const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (given == 'n') return nullptr;
  if (given == 'b') return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7F0 + 4 * which));
  HANDLE own = GetStdHandle(ids[which]);
  SetHandleInformation(own, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return own;
}

// Says on this program's own standard error why it could not start the program.
void sayFailure(const char* what, DWORD error) {
  char line[80] = "windows-launch: ";
  lstrcatA(line, what);
  lstrcatA(line, " failed with error ");
  char digits[12];
  int at = sizeof digits - 1;
  digits[at] = 0;
  do {
    digits[--at] = static_cast<char>('0' + error % 10);
    error /= 10;
  } while (error != 0);
  lstrcatA(line, digits + at);
  lstrcatA(line, "\r\n");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, lstrlenA(line), &written, nullptr);
}

}  // namespace

extern "C" [[noreturn]] void launchMain() {
  const char* at = GetCommandLineA();
  char file[512];
  char handles[8];
  nextWord(at, file, sizeof file);  // this program's name
  if (nextWord(at, file, sizeof file) == nullptr || !readCommandLine(file)) ExitProcess(120);
  if (nextWord(at, handles, sizeof handles) == nullptr) lstrcpyA(handles, "kkk");

  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = standardHandle(0, handles[0]);
  start.hStdOutput = standardHandle(1, handles[1]);
  start.hStdError = standardHandle(2, handles[2]);
  PROCESS_INFORMATION started;
  // Under load Wine has once refused a start, without a word on why. A start
  // that failed ran nothing, so it is made again; the third failure says why.
  for (int tries = 1; !CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &start, &started);
       ++tries) {
    DWORD error = GetLastError();
    if (tries == 3) {
      sayFailure("CreateProcess", error);
      ExitProcess(121);
    }
    Sleep(200);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 122;
  GetExitCodeProcess(started.hProcess, &status);
  ExitProcess(status);
}
