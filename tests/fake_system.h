// A scriptable stand-in for the operating system: files in memory that can
// play disk files or devices, scripted failures and short counts, and a record
// of every request made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "textio/stand_in_report.h"
#include "textio/system_services.h"

struct FakeFile {
  std::string bytes;
  bool device = false;
  size_t capacity = SIZE_MAX;       // a disk that fills up takes no more than this
  uint16_t readChunk = UINT16_MAX;  // a pipe or console hands over at most this per read
  bool stream = false;              // a pipe: no device, and no file a create truncates
};

struct FakeRequest {
  std::string op;  // "open", "create", "truncate", "read", "write", "close"
  roundrobin::Handle handle;
  uint16_t count;
  std::string bytes;  // what a write handed over
  bool operator==(const FakeRequest&) const = default;
};

// What the fake's terminate throws, so a test sees how the process ended.
struct Terminated {
  uint8_t status;
};

class FakeSystem final : public roundrobin::SystemServices {
 public:
  // The standard handles 0, 1 and 2 are these files.
  static constexpr const char* In = "<stdin>";
  static constexpr const char* Out = "<stdout>";
  static constexpr const char* Err = "<stderr>";

  FakeSystem();

  std::map<std::string, FakeFile> files;
  // Names that stand for another file, as a link or another spelling does.
  std::map<std::string, std::string> links;
  std::vector<FakeRequest> requests;
  std::vector<uint8_t> terminations;

  // The nth (from 1) call of op fails with code.
  void failCall(const std::string& op, int nth, uint16_t code,
                roundrobin::CodeSource source = roundrobin::CodeSource::System) {
    failures_[{op, nth}] = roundrobin::Failure{code, source};
  }
  // The nth write transfers only count bytes.
  void shortWrite(int nth, uint16_t count) { shortWrites_[nth] = count; }
  // The nth call of op meets a break: the break hook runs inside it.
  void breakDuring(const std::string& op, int nth) { breaks_[{op, nth}] = true; }
  // The ops of the requests made, in order, written as "open create read ...".
  std::string requestLog() const;
  std::vector<FakeRequest> writesTo(roundrobin::Handle handle) const;
  std::vector<uint16_t> writeCounts(roundrobin::Handle handle) const;  // the sizes of those writes

  roundrobin::ServiceResult openReadOnly(const char* name) override;
  // Opens without truncating; a name of no file makes one.
  roundrobin::ServiceResult openForCreate(const char* name, bool& made) override;
  roundrobin::ServiceResult truncate(roundrobin::Handle handle) override;
  roundrobin::ServiceResult read(roundrobin::Handle handle, uint8_t* buffer,
                                 uint16_t count) override;
  roundrobin::ServiceResult write(roundrobin::Handle handle, const uint8_t* bytes,
                                  uint16_t count) override;
  roundrobin::ServiceResult closeHandle(roundrobin::Handle handle) override;
  // No request of its own: the handle goes into commits, and a failure
  // scripted for "commit" is given.
  roundrobin::ServiceResult commit(roundrobin::Handle handle) override;
  // A handle answers as its file does: a device, a stream (a pipe), or a
  // regular file, each told by its name; a handle not open is Unknown. What
  // handleFacts holds is answered instead.
  void whatHandleIs(roundrobin::Handle handle, roundrobin::FileFacts& facts) override;
  // The system's words for code, "system code N"; none for wordlessCode,
  // as Windows has none for a code its message table lacks.
  const char* describe(uint16_t code) override;
  roundrobin::MissingStandIn guardStandardHandles() { return missingStandIn; }
  void installHooks(void (*breakHook)()) override;
  void restoreHooks() override;
  [[noreturn]] void terminate(uint8_t status) override;

  std::map<roundrobin::Handle, roundrobin::FileFacts> handleFacts;
  uint16_t wordlessCode = 0;
  // POSIX's, but for the code of a name too long.
  roundrobin::PlatformDescription description = {
      "\n",
      3,
      roundrobin::Failure{36, roundrobin::CodeSource::System},
      roundrobin::Failure{2, roundrobin::CodeSource::System},
      roundrobin::Failure{21, roundrobin::CodeSource::System},
      nullptr};
  // What guardStandardHandles answers.
  roundrobin::MissingStandIn missingStandIn = {-1, 0};
  void (*breakHook)() = nullptr;
  std::vector<roundrobin::Handle> commits;
  int hookInstalls = 0;
  int hookRestores = 0;

 private:
  struct OpenHandle {
    std::string name;
    size_t position = 0;
  };
  roundrobin::Failure begin(const std::string& op, roundrobin::Handle handle, uint16_t count,
                            std::string bytes = {});
  std::string resolve(const std::string& name) const;
  roundrobin::FileFacts factsOfFile(const std::string& name);
  std::map<roundrobin::Handle, OpenHandle> handles_;
  std::map<std::string, int> calls_;
  std::map<std::pair<std::string, int>, roundrobin::Failure> failures_;
  std::map<std::string, uint64_t> indexes_;  // a number for each file a name or handle is on
  std::map<std::pair<std::string, int>, bool> breaks_;
  std::map<int, uint16_t> shortWrites_;
  roundrobin::Handle nextHandle_ = 5;
};

// Installs the fake and clears every process-wide variable, as a new process has them.
void startFromNothing(FakeSystem& fake);
