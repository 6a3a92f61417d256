#include "tests/fake_system.h"

#include <algorithm>

#include "scheduler/scheduler_state.h"
#include "textio/process_frame.h"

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

// Records the request, runs a scripted break, and gives the scripted failure code.
uint16_t FakeSystem::begin(const std::string& op, Handle handle, uint16_t count,
                           std::string bytes) {
  requests.push_back(FakeRequest{op, handle, count, std::move(bytes)});
  int nth = ++calls_[op];
  if (breaks_.count({op, nth}) != 0 && breakHook != nullptr) breakHook();
  auto failure = failures_.find({op, nth});
  return failure == failures_.end() ? 0 : failure->second;
}

ServiceResult FakeSystem::openReadOnly(const char* given) {
  if (uint16_t code = begin("open", 0, 0, given)) return ServiceResult{0, code};
  std::string name = resolve(given);
  if (files.count(name) == 0) return ServiceResult{0, 2};
  handles_[nextHandle_] = OpenHandle{name};
  return ServiceResult{nextHandle_++, 0};
}

ServiceResult FakeSystem::create(const char* given) {
  if (uint16_t code = begin("create", 0, 0, given)) return ServiceResult{0, code};
  std::string name = resolve(given);
  FakeFile& file = files[name];
  if (!file.device) file.bytes.clear();
  handles_[nextHandle_] = OpenHandle{name};
  return ServiceResult{nextHandle_++, 0};
}

ServiceResult FakeSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  if (uint16_t code = begin("read", handle, count)) return ServiceResult{0, code};
  OpenHandle& open = handles_.at(handle);
  const FakeFile& file = files.at(open.name);
  size_t left = file.bytes.size() - std::min(open.position, file.bytes.size());
  uint16_t got =
      static_cast<uint16_t>(std::min<size_t>({left, size_t{count}, size_t{file.readChunk}}));
  file.bytes.copy(reinterpret_cast<char*>(buffer), got, open.position);
  open.position += got;
  return ServiceResult{got, 0};
}

ServiceResult FakeSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  std::string text(reinterpret_cast<const char*>(bytes), count);
  if (uint16_t code = begin("write", handle, count, text)) return ServiceResult{0, code};
  FakeFile& file = files.at(handles_.at(handle).name);
  size_t taken =
      std::min<size_t>(count, file.capacity - std::min(file.capacity, file.bytes.size()));
  auto scripted = shortWrites_.find(calls_["write"]);
  if (scripted != shortWrites_.end()) taken = std::min<size_t>(taken, scripted->second);
  file.bytes += text.substr(0, taken);
  return ServiceResult{static_cast<uint16_t>(taken), 0};
}

uint16_t FakeSystem::close(Handle handle) {
  if (uint16_t code = begin("close", handle, 0)) return code;
  handles_.erase(handle);
  return 0;
}

bool FakeSystem::isCharacterDevice(Handle handle) {
  return files.at(handles_.at(handle).name).device;
}

namespace {

std::string asString(ByteText name) {
  if (name.length == 0) return std::string();
  return std::string(reinterpret_cast<const char*>(name.bytes), name.length);
}

}  // namespace

std::string FakeSystem::resolve(const std::string& name) const {
  auto link = links.find(name);
  return link == links.end() ? name : link->second;
}

// A device is no regular file.
bool FakeSystem::isSameRegularFile(ByteText name, ByteText otherName) {
  auto file = files.find(resolve(asString(name)));
  return file != files.end() && !file->second.device && !file->second.stream &&
         file->first == resolve(asString(otherName));
}

SameFile FakeSystem::sameFileOn(ByteText name, Handle handle) {
  auto open = handles_.find(handle);
  auto file = files.find(resolve(asString(name)));
  if (open == handles_.end() || file == files.end() || file->second.device ||
      open->second.name != file->first) {
    return SameFile::No;
  }
  return file->second.stream ? SameFile::Stream : SameFile::Regular;
}

const char* FakeSystem::describe(uint16_t code) {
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
  throw Terminated{status};
}

void startFromNothing(FakeSystem& fake) {
  useServices(fake);
  clearProcessState();
  Scheduler = SchedulerState{};  // the scheduler's own state, all in one
}
