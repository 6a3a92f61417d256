// The system services on Windows, over the Win32 file API. The interface's
// small handle numbers index a fixed table of the system's handles: 0, 1 and
// 2 the standard handles, the rest the files the tool opens.
#pragma once

#include "textio/stand_in_report.h"
#include "textio/system_services.h"

extern const roundrobin::PlatformDescription WindowsPlatform;

class WindowsSystem final : public roundrobin::SystemServices {
 public:
  // Takes the standard handles. One that is missing or no longer valid gets a
  // stand-in on which every use fails, as on a closed handle, and which is no
  // device: a handle that the system gives again to a file the tool opens
  // never reaches it. The stand-in is an entry of the table, so there is
  // always one to be had.
  roundrobin::MissingStandIn guardStandardHandles();

  roundrobin::ServiceResult openReadOnly(const char* name) override;
  roundrobin::ServiceResult openForCreate(const char* name, bool& made) override;
  roundrobin::ServiceResult truncate(roundrobin::Handle handle) override;
  roundrobin::ServiceResult read(roundrobin::Handle handle, uint8_t* buffer,
                                 uint16_t count) override;
  roundrobin::ServiceResult write(roundrobin::Handle handle, const uint8_t* bytes,
                                  uint16_t count) override;
  roundrobin::ServiceResult closeHandle(roundrobin::Handle handle) override;
  void whatHandleIs(roundrobin::Handle handle, roundrobin::FileFacts& facts) override;
  const char* describe(uint16_t code) override;
  void installHooks(void (*breakHook)()) override;
  void restoreHooks() override;
  [[noreturn]] void terminate(uint8_t status) override;
};
