// The system services on a POSIX system, over file descriptors.
#pragma once

#include <stdint.h>

#include "textio/io_result.h"
#include "textio/stand_in_report.h"
#include "textio/system_services.h"

// The code a failing call stores for errno: the device-level failures and a
// full disk get the codes the text layer knows, every other errno is itself,
// or, where the text layer has a code of that number, itself plus
// PosixSharedNumberOffset. The step the call was making tells an input/output
// error's kind.
uint16_t posixFailureCode(int error, FailedStep step);

// ENETUNREACH is 101, the code of a full disk: kept this far up, its report
// still gives the system's words. Above every errno.
constexpr uint16_t PosixSharedNumberOffset = 1000;

class PosixSystem final : public SystemServices {
 public:
  // Gives each closed standard descriptor (0 to 2) a stand-in on which every
  // use still fails, so that a file the tool opens can never take its number:
  // progress lines or messages would otherwise land in the pairing file. Stops
  // at the first that cannot be given one; then nothing may be opened.
  MissingStandIn guardStandardHandles();
  // Ignores SIGPIPE and SIGXFSZ, which installHooks does too, and restoreHooks
  // puts back: called before the first write the tool can make, a message
  // about a missing stand-in among them.
  void ignoreWriteSignals();

  ServiceResult openReadOnly(const char* name) override;
  ServiceResult create(const char* name) override;
  ServiceResult read(Handle handle, uint8_t* buffer, uint16_t count) override;
  ServiceResult write(Handle handle, const uint8_t* bytes, uint16_t count) override;
  uint16_t close(Handle handle) override;
  bool isCharacterDevice(Handle handle) override;
  bool isStandardHandle(Handle handle) override;
  bool isSameRegularFile(ByteText name, ByteText otherName) override;
  SameFile sameFileOn(ByteText name, Handle handle) override;
  uint16_t nameTooLongCode() override;
  const char* describe(uint16_t code) override;
  const char* messageLineEnd() override { return "\n"; }
  const char* otherHelpWord() override { return nullptr; }
  void installHooks(void (*breakHook)()) override;
  void restoreHooks() override;
  [[noreturn]] void terminate(uint8_t status) override;

 private:
  struct FileIdentity {
    uint64_t device;
    uint64_t inode;
    uint64_t special;  // the device number of a device file
  };
  ServiceResult openWith(const char* name, int flags, FailedStep step);
  // Whether a descriptor the tool opened is on the file its stand-ins are on.
  bool isOnStandIn(int descriptor);

  bool writeSignalsIgnored_ = false;
  uint8_t standIns_ = 0;  // the standard descriptors that are stand-ins, one bit each
  FileIdentity standIn_ = {};
};
