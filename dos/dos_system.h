// The system services on DOS, through INT 21h, and the process's interrupt
// hooks. For a real-mode .COM program: code and data share one segment.
#pragma once

#include "dos/dos_vectors.h"
#include "textio/system_services.h"

class DosSystem final : public SystemServices {
 public:
  ServiceResult openReadOnly(const char* name) override;
  ServiceResult create(const char* name) override;
  ServiceResult read(Handle handle, uint8_t* buffer, uint16_t count) override;
  ServiceResult write(Handle handle, const uint8_t* bytes, uint16_t count) override;
  uint16_t close(Handle handle) override;
  bool isCharacterDevice(Handle handle) override;
  bool isStandardHandle(Handle handle) override { return handle <= 4; }
  bool isSameRegularFile(ByteText name, ByteText otherName) override;
  // DOS gives a program no name for a handle: standard output's file is never
  // recognised, and a pairing file named as it is created as any other.
  bool isRegularFileOn(ByteText, Handle) override { return false; }
  uint16_t nameTooLongCode() override { return 3; }  // what DOS gives for too long a path
  const char* describe(uint16_t code) override;
  const char* messageLineEnd() override { return "\r\n"; }
  void installHooks(void (*breakHook)()) override;
  void restoreHooks() override;
  [[noreturn]] void terminate(uint8_t status) override;
};

// The handlers of dos_hooks.S.
extern "C" void breakEntry();
extern "C" void faultEntry();
extern "C" void criticalErrorEntry();
