#include "dos/dos_system.h"

#include "textio/device_errors.h"
#include "textio/process_frame.h"

namespace {

struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
};

// INT 21h with AX, BX, CX and DX; true when DOS reports failure, with its code
// in AX. A device error during the call fails it with the code that
// criticalErrorEntry noted, whatever DOS made of the Fail answer.
bool intDos(Registers& r) {
  deviceErrorCode = 0;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
               :
               : "memory");
  if (deviceErrorCode != 0) {
    r.ax = deviceErrorCode;
    return true;
  }
  return failed;
}

// What DOS answers for a handle that is not open.
constexpr uint16_t InvalidHandle = 6;

// A DOS code, or one that the critical-error hook noted for a device error.
Failure failureOf(uint16_t code) {
  return Failure{code, isDeviceErrorCode(code) ? CodeSource::Device : CodeSource::System};
}

ServiceResult handleOrCode(Registers& r) {
  if (intDos(r)) return ServiceResult{0, failureOf(r.ax)};
  return ServiceResult{r.ax, {}};
}

void (*installedBreakHook)() = nullptr;

// The DOS version, the major number in the high byte (INT 21h 30h: AL the
// major number, AH the minor one); asked as the hooks go in, before any name.
uint16_t dosVersion = 0;

// DOS before 3.0 has no INT 21h 60h.
bool hasTrueName() {
  return dosVersion >= 0x0300;
}

// The name DOS knows a file by, for comparing: its fully qualified form
// (INT 21h 60h), or before DOS 3.0 the name as given, upper-cased. DOS's code
// when it cannot give it; 3, path not found, for a name too long to name
// anything.
// full holds IdentityLength bytes, as DOS fills up to 128.
uint16_t canonicalName(ByteText name, char* full) {
  static char given[IdentityLength];
  if (name.length >= sizeof given) return 3;
  copyBytes(reinterpret_cast<uint8_t*>(given), name.bytes, name.length);
  given[name.length] = 0;
  if (!hasTrueName()) {
    for (uint16_t at = 0; at <= name.length; ++at) {
      char c = given[at];
      full[at] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
  }
  bool failed;
  uint16_t ax = 0x6000;
  uint16_t si = offsetOf(given);
  uint16_t di = offsetOf(full);
  asm volatile("pushw %%es\n\tpushw %%ds\n\tpopw %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax), "+S"(si), "+D"(di), "=@ccc"(failed)
               :
               : "memory");
  return failed ? ax : 0;
}

}  // namespace

// The handlers in force when the process started, in the order of interruptList.
FarAddress savedHandlers[InterruptCount] = {};

MissingStandIn DosSystem::guardStandardHandles() {
  for (Handle handle = 0; handle <= StdErrorHandle; ++handle) {
    Registers query = {0x4400, handle, 0, 0};
    if (!intDos(query) || query.ax != InvalidHandle) continue;
    // DOS gives the lowest free number: this one.
    ServiceResult standIn = openReadOnly("NUL");
    if (standIn.failure.code != 0) {
      return MissingStandIn{static_cast<int16_t>(handle), standIn.failure.code};
    }
    standIns_ = static_cast<uint8_t>(standIns_ | 1 << handle);
  }
  return MissingStandIn{-1, 0};
}

ServiceResult DosSystem::openReadOnly(const char* name) {
  Registers r = {0x3D00, 0, 0, offsetOf(name)};
  return handleOrCode(r);
}

ServiceResult DosSystem::create(const char* name) {
  Registers r = {0x3C00, 0, 0, offsetOf(name)};  // attribute 0: a normal file
  return handleOrCode(r);
}

ServiceResult DosSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  if (isStandIn(handle)) return ServiceResult{0, failureOf(InvalidHandle)};
  Registers r = {0x3F00, handle, count, offsetOf(buffer)};
  return handleOrCode(r);
}

ServiceResult DosSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  // A write of 0 bytes would cut the file at its position: nothing to hand over.
  if (count == 0) return ServiceResult{0, {}};
  // Fails as the closed handle did.
  if (isStandIn(handle)) return ServiceResult{0, failureOf(InvalidHandle)};
  Registers r = {0x4000, handle, count, offsetOf(bytes)};
  return handleOrCode(r);
}

ServiceResult DosSystem::close(Handle handle) {
  Registers r = {0x3E00, handle, 0, 0};
  return ServiceResult{0, intDos(r) ? failureOf(r.ax) : Failure{}};
}

namespace {

void untold(uint16_t code, FileFacts& facts) {
  facts.kind = FileKind::Unknown;
  facts.failure = failureOf(code);
}

// What DOS says of an open handle: a character device, or a file it keeps
// no identity for.
void factsOfHandle(Handle handle, FileFacts& facts) {
  Registers r = {0x4400, handle, 0, 0};
  if (intDos(r)) return untold(r.ax, facts);
  facts.kind = (r.dx & 0x80) != 0 ? FileKind::Device : FileKind::Regular;
}

}  // namespace

// A file is told by the name DOS knows it by. A device has a true name too,
// so a handle opened for the question alone says which it is. A name that
// DOS does not find leads to nothing.
void DosSystem::whatNameIs(ByteText name, FileFacts& facts) {
  facts = FileFacts{};
  char* full = reinterpret_cast<char*>(facts.identity.bytes);
  uint16_t code = canonicalName(name, full);
  ServiceResult probe = {};
  if (code == 0) {
    probe = openReadOnly(full);
    code = probe.failure.code;
  }
  if (code == 2 || code == 3) return;  // it leads to nothing: no kind, no identity
  if (code != 0) return untold(code, facts);
  factsOfHandle(probe.value, facts);
  close(probe.value);
  facts.identified = facts.kind == FileKind::Regular;
  facts.identity.volumeKnown = true;
}

void DosSystem::whatHandleIs(Handle handle, FileFacts& facts) {
  facts = FileFacts{};
  // A stand-in answers as the closed handle would have: nothing there.
  if (!isStandIn(handle)) factsOfHandle(handle, facts);
}

const char* DosSystem::describe(uint16_t code) {
  switch (code) {
    case 1:
      return "invalid function";
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 6:
      return "invalid handle";
    case 8:
      return "not enough memory";
    case 12:
      return "invalid access code";
    case 15:
      return "invalid drive";
  }
  return "DOS error";
}

const PlatformDescription DosPlatform = {
    "\r\n",
    5,                               // DOS's five standard handles are never released
    Failure{3, CodeSource::System},  // what DOS gives for too long a path
    "/?",
};

void DosSystem::installHooks(void (*breakHook)()) {
  installedBreakHook = breakHook;
  Registers version = {0x3000, 0, 0, 0};
  intDos(version);
  dosVersion = static_cast<uint16_t>(version.ax << 8 | version.ax >> 8);
  dosTakesFail = dosVersion >= 0x030A;  // Fail is an answer to INT 24h from 3.10 on
  for (uint8_t i = 0; i < InterruptCount; ++i)
    savedHandlers[i] = getInterruptVector(interruptList[i]);
  setInterruptVector(0x00, handlerAt(faultEntry));
  setInterruptVector(0x23, handlerAt(breakEntry));
  setInterruptVector(0x24, handlerAt(criticalErrorEntry));
  setInterruptVector(0x3F, handlerAt(faultEntry));
}

void DosSystem::restoreHooks() {
  for (uint8_t i = 0; i < InterruptCount; ++i)
    setInterruptVector(interruptList[i], savedHandlers[i]);
}

void DosSystem::terminate(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)) : "memory");
  __builtin_unreachable();
}

extern "C" [[noreturn]] void dosOnBreak() {
  installedBreakHook();  // installed before INT 23h points here; it ends the process
  __builtin_unreachable();
}

extern "C" [[noreturn]] void dosOnFault() {
  endProcess(ExitFailed);
}
