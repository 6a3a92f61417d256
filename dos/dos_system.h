// The system services on DOS, through INT 21h, and the process's interrupt
// hooks. For a real-mode .COM program: code and data share one segment.
#pragma once

#include "dos/dos_vectors.h"
#include "textio/stand_in_report.h"
#include "textio/system_services.h"

extern const roundrobin::PlatformDescription DosPlatform;

class DosSystem final : public roundrobin::SystemServices {
 public:
  // Gives each closed standard handle (0 to 2) a stand-in on NUL on which
  // every use fails as on the closed handle, so that a file the tool opens
  // can never take its number: a parent may close them before it starts the
  // program. Stops at the first that cannot be given one; then nothing may
  // be opened.
  roundrobin::MissingStandIn guardStandardHandles();

  roundrobin::ServiceResult openReadOnly(const char* name) override;
  roundrobin::ServiceResult openForCreate(const char* name, bool& made) override;
  roundrobin::ServiceResult truncate(roundrobin::Handle handle) override;
  roundrobin::ServiceResult read(roundrobin::Handle handle, uint8_t* buffer,
                                 uint16_t count) override;
  roundrobin::ServiceResult write(roundrobin::Handle handle, const uint8_t* bytes,
                                  uint16_t count) override;
  roundrobin::ServiceResult closeHandle(roundrobin::Handle handle) override;
  roundrobin::ServiceResult commit(roundrobin::Handle handle) override;
  // DOS gives a program no name for a handle: a handle the tool opened is
  // told by the name it was opened by, and one it did not (standard
  // output's) is never told from another, so a pairing file named as
  // standard output's is created as any other.
  void whatHandleIs(roundrobin::Handle handle, roundrobin::FileFacts& facts) override;
  const char* describe(uint16_t code) override;
  void installHooks(void (*breakHook)()) override;
  void restoreHooks() override;
  [[noreturn]] void terminate(uint8_t status) override;

 private:
  // Opens with INT 21h function (and AL), and notes the handle's identity.
  roundrobin::ServiceResult openNamed(const char* name, uint16_t function);
};

// dos_handlers.S: savedHandlers filled from, and put back into, the vectors
// of interruptList's first count numbers; installHandlers then puts the
// process's own handlers in place: faultEntry on 00h, breakEntry on 23h,
// criticalErrorEntry on 24h and faultEntry on 3Fh.
extern "C" void installHandlers(uint16_t count);
extern "C" void restoreHandlers(uint16_t count);
extern FarAddress savedHandlers[InterruptCount];

// The handlers of dos_hooks.S.
extern "C" void breakEntry();
extern "C" void faultEntry();
extern "C" void criticalErrorEntry();
// What criticalErrorEntry notes and needs: the code for the call in progress,
// 0 when none, the drive it met the error on, and how many errors it met;
// whether DOS takes Fail for an answer; whether the call is a close.
extern "C" uint16_t deviceErrorCode;
extern "C" uint8_t deviceErrorDrive;
extern "C" uint8_t errorsInCall;
extern "C" uint8_t dosTakesFail;
extern "C" uint8_t closingFile;
// Whether the run has met a device error or a break: its end then settles
// what the kernel still holds. Bit 0 of breakTaken: a break has begun the
// end, or the end no longer takes one.
extern "C" uint8_t unsettled;
extern "C" uint16_t breakTaken;
