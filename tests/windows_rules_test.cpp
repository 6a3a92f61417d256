// The Windows edition's rules that need no Windows: the code a failing Win32
// call stores, the fixed words for the common ones, and where the words of
// the command line begin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "textio/device_errors.h"
#include "textio/io_result.h"
#include "windows/command_tail.h"
#include "windows/win32_codes.h"

namespace {

TEST(WindowsFailureCodes, DosNumbersStayTheDiskFullsAre101AndDeviceErrorsAreTheCriticalNumbers) {
  struct {
    uint32_t error;
    uint16_t code;
  } cases[] = {
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {6, 6},
      {15, 15},
      {18, 18},
      {32, 32},
      {87, 87},
      {123, 123},
      {206, 206},
      {267, 267},
      {112, 101},
      {39, 101},
      {19, 150},
      {20, 151},
      {21, 152},
      {22, 153},
      {25, 156},
      {27, 158},
      {28, 159},
      {29, 160},
      {30, 161},
      {31, 162},
      {1, 1},
      {995, 995},
      {0xFFFF, 0xFFFF},
      // No code, or one wider than 16 bits, would read as success or as another failure.
      {0, 0xFFFF},
      {0x10000, 0xFFFF},
      {0x80070005, 0xFFFF},
      {win32::ErrorNoCodeLeft, 0xFFFF},
      {0xF000, 0xFFFF},
      // The system's own 101, 107 and 150 to 181 are not the text layer's or a device's.
      {101, 0xF000 + 101},
      {107, 0xF000 + 107},
      {150, 0xF000 + 150},
      {161, 0xF000 + 161},
      {181, 0xF000 + 181},
      {100, 100},
      {108, 108},
      {182, 182},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsFailureCode(c.error), c.code) << "Win32 error " << c.error;
  }
}

TEST(WindowsFailureCodes, AStoredSystemCodeGivesBackTheWin32Code) {
  for (uint32_t error : {1u, 5u, 100u, 101u, 106u, 150u, 161u, 181u, 267u, 995u, 0xEFFFu}) {
    uint16_t code = windowsFailureCode(error);
    EXPECT_FALSE(isTextRuleCode(code) || isDeviceErrorCode(code)) << error;
    EXPECT_EQ(windowsSystemCode(code), error);
  }
  EXPECT_EQ(windowsSystemCode(UnknownWindowsFailure), UnknownWindowsFailure);
}

TEST(WindowsFailureCodes, TheDeviceErrorsAreTheTextLayersDeviceCodes) {
  for (uint32_t error = win32::ErrorWriteProtect; error <= win32::ErrorGenFailure; ++error) {
    uint16_t code = windowsFailureCode(error);
    EXPECT_TRUE(isDeviceErrorCode(code)) << error;
  }
  EXPECT_STREQ(deviceErrorMeaning(windowsFailureCode(win32::ErrorNotReady)),
               deviceErrorMeaning(DeviceErrorBase + DriveNotReady));
  EXPECT_STREQ(deviceErrorMeaning(windowsFailureCode(win32::ErrorWriteProtect)),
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
