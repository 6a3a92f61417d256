// The Windows edition's rules that need no Windows: the code a failing Win32
// call stores, the fixed words for the common ones, and where the words of
// the command line begin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/test_shorthands.h"
#include "textio/device_errors.h"
#include "textio/io_result.h"
#include "windows/command_tail.h"
#include "windows/win32_codes.h"

using namespace roundrobin;

namespace {

TEST(WindowsFailureCodes, DosNumbersStayTheDiskFullsAre101AndDeviceErrorsAreTheCriticalNumbers) {
  const ErrorCase cases[] = {
      {2, 2, System},
      {3, 3, System},
      {4, 4, System},
      {5, 5, System},
      {6, 6, System},
      {15, 15, System},
      {18, 18, System},
      {32, 32, System},
      {87, 87, System},
      {123, 123, System},
      {206, 206, System},
      {267, 267, System},
      {112, 101, TextLayer},
      {39, 101, TextLayer},
      {19, 150, Device},
      {20, 151, Device},
      {21, 152, Device},
      {22, 153, Device},
      {25, 156, Device},
      {27, 158, Device},
      {28, 159, Device},
      {29, 160, Device},
      {30, 161, Device},
      {31, 162, Device},
      {1, 1, System},
      {995, 995, System},
      {0xFFFF, 0xFFFF, System},
      // No code, or one wider than 16 bits, would read as success or as another failure.
      {0, 0xFFFF, System},
      {0x10000, 0xFFFF, System},
      {0x80070005, 0xFFFF, System},
      {win32::ErrorNoCodeLeft, 0xFFFF, System},
      // The system's own 101, 107 and 150 to 181 stay the system's, not the
      // text layer's or a device's.
      {101, 101, System},
      {107, 107, System},
      {150, 150, System},
      {161, 161, System},
      {181, 181, System},
      {0xF000, 0xF000, System},
  };
  for (const auto& c : cases) {
    const Failure failure = windowsFailure(c.error);
    EXPECT_EQ(failure.code, c.code) << "Win32 error " << c.error;
    EXPECT_EQ(failure.source, c.source) << "Win32 error " << c.error;
  }
  EXPECT_STREQ(deviceErrorMeaning(windowsFailure(win32::ErrorNotReady).code),
               deviceErrorMeaning(DeviceErrorBase + DriveNotReady));
  EXPECT_STREQ(deviceErrorMeaning(windowsFailure(win32::ErrorWriteProtect).code),
               deviceErrorMeaning(DeviceErrorBase + WriteProtected));
}

TEST(WindowsFailureCodes, TheCommonCodesHaveTheDosEditionsWords) {
  struct {
    uint16_t code;
    const char* words;
  } cases[] = {
      {2, "file not found"},       {3, "path not found"},       {4, "too many open files"},
      {5, "access denied"},        {6, "invalid handle"},       {15, "invalid drive"},
      {123, "invalid file name"},  {206, "file name too long"}, {109, "broken pipe"},
      {0xFFFF, "unknown failure"},
  };
  for (const auto& c : cases) EXPECT_STREQ(windowsCodeWords(c.code), c.words) << c.code;
  // The others take the system's own words.
  EXPECT_EQ(windowsCodeWords(1234), nullptr);
  EXPECT_EQ(windowsCodeWords(101), nullptr);
}

TEST(WindowsCommandLine, TheWordsBeginAfterTheProgramsName) {
  struct {
    const char* line;
    const char* words;
  } cases[] = {
      {"roundrobin.exe R.TXT P.TXT", " R.TXT P.TXT"},
      {"roundrobin.exe\tR.TXT", "\tR.TXT"},
      {"roundrobin.exe", ""},
      {"", ""},
      {"\"C:\\Program Files\\rr.exe\" R.TXT", " R.TXT"},
      {"\"C:\\Tools\\\"rr.exe R.TXT P.TXT", " R.TXT P.TXT"},  // a batch file's "%~dp0"rr.exe
      {"C:\\\"Program Files\"\\rr.exe R.TXT", " R.TXT"},      // quotes inside the name
      {"\"rr.exe\"R.TXT P.TXT", " P.TXT"},                    // the name ends only at a space
      {"\"rr.exe R.TXT", ""},                                 // or at the end, quotes open
      {"rr.exe \"Spring Open\"", " \"Spring Open\""},         // the quotes after it are bytes
      {"C:\\rr.exe\x01R.TXT", ""},  // a control byte is part of a plain name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(textAfterProgramName(c.line)), c.words) << c.line;
    // The same in UTF-16, as the system keeps the line.
    std::wstring wide(c.line, c.line + std::strlen(c.line));
    EXPECT_EQ(std::wstring(textAfterProgramName(wide.c_str())),
              std::wstring(c.words, c.words + std::strlen(c.words)))
        << c.line;
  }
  // A name beyond ASCII, in a folder of full-width letters, ends as any other.
  EXPECT_EQ(std::wstring(textAfterProgramName(L"\"C:\\\uFF34ools\\rr.exe\" \uFF32.TXT")),
            L" \uFF32.TXT");
}

}  // namespace
