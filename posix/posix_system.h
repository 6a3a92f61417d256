// The system services on a POSIX system, over file descriptors.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include "textio/io_result.h"
#include "textio/stand_in_report.h"
#include "textio/system_services.h"

// What a failing call stores for errno: a full disk or a file-size limit is
// the text layer's 101, a read-only medium and a missing one are device
// errors, and every other errno is the system's own.
roundrobin::Failure posixFailure(int error);

extern const roundrobin::PlatformDescription PosixPlatform;

class PosixSystem final : public roundrobin::SystemServices {
 public:
  // Gives each closed standard descriptor (0 to 2) a stand-in on which every
  // use fails, so that a file the tool opens can never take its number:
  // progress lines or messages would otherwise land in the pairing file. The
  // stand-ins are the ends of a pipe of the tool's own, which no other
  // descriptor can be on. Nothing may be opened when they cannot be had.
  roundrobin::MissingStandIn guardStandardHandles();
  // Ignores SIGPIPE and SIGXFSZ, which installHooks does too, and restoreHooks
  // puts back: called before the first write the tool can make, a message
  // about a missing stand-in among them.
  void ignoreWriteSignals();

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

 private:
  roundrobin::ServiceResult openWith(const char* name, int flags);
  roundrobin::ServiceResult openOwnSocket(const char* name);
  // What a status query (0: it succeeded, with status) says.
  void factsOf(int queried, const struct stat& status, roundrobin::FileFacts& facts);
  bool isStandIn(roundrobin::Handle handle) const {
    return handle <= roundrobin::StdErrorHandle && (standIns_ >> handle & 1) != 0;
  }

  bool writeSignalsIgnored_ = false;
  uint8_t standIns_ = 0;  // the standard descriptors that are stand-ins, one bit each
  uint64_t standInDevice_ = 0;
  uint64_t standInInode_ = 0;
};
