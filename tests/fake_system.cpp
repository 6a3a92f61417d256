/*
 * Plays the operating system in memory, so that a test can script failures, breaks and short
 * writes and then look at what was asked. Most operations first pass through begin, which logs the
 * request, counts it and looks up what is scripted for it; only when that gives no failure do they
 * touch the files. An open handle holds a file's name and a read position, so handles on one file
 * share its bytes. Ending the process is an exception that carries the exit status.
 */
#include "tests/fake_system.h"

#include <algorithm>
#include <cstring>

#include "scheduler/scheduler_state.h"
#include "textio/process_frame.h"

using namespace roundrobin;

FakeSystem::FakeSystem() {
  files[In] = FakeFile{};
  files[Out] = FakeFile{};
  files[Err] = FakeFile{};
  handles_[0] = OpenHandle{In};
  handles_[1] = OpenHandle{Out};
  handles_[2] = OpenHandle{Err};
}

std::string FakeSystem::requestLog() const {
  std::string log;
  for (const FakeRequest& r : requests) log += (log.empty() ? "" : " ") + r.op;
  return log;
}

// Failed and short writes are here too, each with the count asked for, not the count taken.
std::vector<FakeRequest> FakeSystem::writesTo(Handle handle) const {
  std::vector<FakeRequest> found;
  for (const FakeRequest& r : requests) {
    if (r.op == "write" && r.handle == handle) found.push_back(r);
  }
  return found;
}

std::vector<uint16_t> FakeSystem::writeCounts(Handle handle) const {
  std::vector<uint16_t> counts;
  for (const FakeRequest& r : writesTo(handle)) counts.push_back(r.count);
  return counts;
}

// Records the request, runs a scripted break, and gives the scripted failure.
Failure FakeSystem::begin(const std::string& op, Handle handle, uint16_t count, std::string bytes) {
  // Logged before the break and the failure, so a call that fails still shows in requests and
  // still uses up its number.
  requests.push_back(FakeRequest{op, handle, count, std::move(bytes)});
  int nth = ++calls_[op];
  // The hook runs before the operation has changed a file; if it ends in terminate, the exception
  // leaves from here and the operation never happens.
  if (breaks_.count({op, nth}) != 0 && breakHook != nullptr) breakHook();
  auto failure = failures_.find({op, nth});
  return failure == failures_.end() ? Failure{} : failure->second;
}

ServiceResult FakeSystem::openReadOnly(const char* given) {
  if (Failure failure = begin("open", 0, 0, given); failure.code != 0) return {0, failure};
  std::string name = resolve(given);
  if (files.count(name) == 0) return ServiceResult{0, Failure{2, CodeSource::System}};
  handles_[nextHandle_] = OpenHandle{name};
  // Numbers start at 5 and are not used again after a close; a failed open takes none.
  return ServiceResult{nextHandle_++, {}};
}

ServiceResult FakeSystem::openForCreate(const char* given, bool& made) {
  made = false;
  if (Failure failure = begin("create", 0, 0, given); failure.code != 0) return {0, failure};
  std::string name = resolve(given);
  made = files.count(name) == 0;
  // Adds an empty file under a new name, and leaves the bytes of one already there.
  files[name];
  handles_[nextHandle_] = OpenHandle{name};
  return ServiceResult{nextHandle_++, {}};
}

ServiceResult FakeSystem::truncate(Handle handle) {
  if (Failure failure = begin("truncate", handle, 0); failure.code != 0) return {0, failure};
  files.at(handles_.at(handle).name).bytes.clear();
  return ServiceResult{0, {}};
}

ServiceResult FakeSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  if (Failure failure = begin("read", handle, count); failure.code != 0) return {0, failure};
  OpenHandle& open = handles_.at(handle);
  const FakeFile& file = files.at(open.name);
  size_t left = file.bytes.size() - std::min(open.position, file.bytes.size());
  // With 10 bytes, position 4, count 8 and readChunk 5, reads give 5, then 1, then 0 at the end.
  uint16_t got =
      static_cast<uint16_t>(std::min<size_t>({left, size_t{count}, size_t{file.readChunk}}));
  file.bytes.copy(reinterpret_cast<char*>(buffer), got, open.position);
  open.position += got;
  return ServiceResult{got, {}};
}

ServiceResult FakeSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  std::string text(reinterpret_cast<const char*>(bytes), count);
  if (Failure failure = begin("write", handle, count, text); failure.code != 0) {
    return {0, failure};
  }
  FakeFile& file = files.at(handles_.at(handle).name);
  // Writes append, whatever the handle's position. With capacity 10 and 8 bytes held, a write of 5
  // takes 2 and reports no failure, as on a full disk.
  size_t taken =
      std::min<size_t>(count, file.capacity - std::min(file.capacity, file.bytes.size()));
  // begin has already counted this write, so the count is its own number, taken over all handles.
  auto scripted = shortWrites_.find(calls_["write"]);
  if (scripted != shortWrites_.end()) taken = std::min<size_t>(taken, scripted->second);
  file.bytes += text.substr(0, taken);
  return ServiceResult{static_cast<uint16_t>(taken), {}};
}

ServiceResult FakeSystem::closeHandle(Handle handle) {
  if (Failure failure = begin("close", handle, 0); failure.code != 0) return {0, failure};
  handles_.erase(handle);
  return ServiceResult{0, {}};
}

// Goes round begin, so a break scripted for "commit" does not run.
ServiceResult FakeSystem::commit(Handle handle) {
  commits.push_back(handle);
  auto failure = failures_.find({"commit", ++calls_["commit"]});
  return ServiceResult{0, failure == failures_.end() ? Failure{} : failure->second};
}

// Follows one link only: a link to another link's name stops there.
std::string FakeSystem::resolve(const std::string& name) const {
  auto link = links.find(name);
  return link == links.end() ? name : link->second;
}

FileFacts FakeSystem::factsOfFile(const std::string& name) {
  FileFacts facts = {};
  auto file = files.find(name);
  if (file == files.end()) return facts;
  facts.kind = file->second.device   ? FileKind::Device
               : file->second.stream ? FileKind::Stream
                                     : FileKind::Regular;
  facts.identified = true;
  facts.identity.volumeKnown = true;
  // The first file asked about gets 1, the next 2; emplace keeps the number a name already has, so
  // two handles on one file show the same identity.
  const uint64_t number = indexes_.emplace(name, indexes_.size() + 1).first->second;
  memcpy(facts.identity.bytes, &number, sizeof number);
  return facts;
}

void FakeSystem::whatHandleIs(Handle handle, FileFacts& facts) {
  auto scripted = handleFacts.find(handle);
  auto open = handles_.find(handle);
  if (scripted != handleFacts.end()) {
    facts = scripted->second;
  } else if (open != handles_.end()) {
    facts = factsOfFile(open->second.name);
  } else {
    facts = FileFacts{};
    facts.kind = FileKind::Unknown;
    facts.failure = Failure{6, CodeSource::System};
  }
}

const char* FakeSystem::describe(uint16_t code) {
  if (code == wordlessCode) return nullptr;
  // Static, so the pointer outlives the call, but the next call overwrites the words.
  static std::string text;
  text = "system code " + std::to_string(code);
  return text.c_str();
}

void FakeSystem::installHooks(void (*hook)()) {
  breakHook = hook;
  ++hookInstalls;
}

void FakeSystem::restoreHooks() {
  breakHook = nullptr;
  ++hookRestores;
}

void FakeSystem::terminate(uint8_t status) {
  terminations.push_back(status);
  // It must not return to its caller, so it throws; the status is recorded first.
  throw Terminated{status};
}

// The fake itself keeps its files, requests, call counts and scripts.
void startFromNothing(FakeSystem& fake) {
  useServices(fake, fake.description);
  clearProcessState();
  Scheduler = SchedulerState{};  // the scheduler's own state, all in one
}
