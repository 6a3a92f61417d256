#include "dos/dos_system.h"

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

ServiceResult handleOrCode(Registers& r) {
  if (intDos(r)) return ServiceResult{0, r.ax};
  return ServiceResult{r.ax, 0};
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
// (INT 21h 60h), or before DOS 3.0 the name as given, upper-cased. False when
// DOS cannot give it, or the name is too long to name anything.
bool canonicalName(ByteText name, char (&full)[128]) {
  static char given[128];
  if (name.length >= sizeof given) return false;
  copyBytes(reinterpret_cast<uint8_t*>(given), name.bytes, name.length);
  given[name.length] = 0;
  if (!hasTrueName()) {
    for (uint16_t at = 0; at <= name.length; ++at) {
      char c = given[at];
      full[at] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return true;
  }
  bool failed;
  uint16_t ax = 0x6000;
  uint16_t si = offsetOf(given);
  uint16_t di = offsetOf(full);
  asm volatile("pushw %%es\n\tpushw %%ds\n\tpopw %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax), "+S"(si), "+D"(di), "=@ccc"(failed)
               :
               : "memory");
  return !failed;
}

bool sameText(const char* one, const char* other) {
  for (; *one == *other; ++one, ++other) {
    if (*one == 0) return true;
  }
  return false;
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
    if (standIn.error != 0) return MissingStandIn{static_cast<int16_t>(handle), standIn.error};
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
  if (isStandIn(handle)) return ServiceResult{0, InvalidHandle};
  Registers r = {0x3F00, handle, count, offsetOf(buffer)};
  return handleOrCode(r);
}

ServiceResult DosSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  // A write of 0 bytes would cut the file at its position: nothing to hand over.
  if (count == 0) return ServiceResult{0, 0};
  if (isStandIn(handle)) return ServiceResult{0, InvalidHandle};  // fails as the closed handle did
  Registers r = {0x4000, handle, count, offsetOf(bytes)};
  return handleOrCode(r);
}

uint16_t DosSystem::close(Handle handle) {
  Registers r = {0x3E00, handle, 0, 0};
  return intDos(r) ? r.ax : 0;
}

bool DosSystem::isCharacterDevice(Handle handle) {
  // A stand-in answers as the closed handle would have: the query fails.
  if (isStandIn(handle)) return false;
  Registers r = {0x4400, handle, 0, 0};
  return !intDos(r) && (r.dx & 0x80) != 0;
}

bool DosSystem::isSameRegularFile(ByteText name, ByteText otherName) {
  static char full[128];
  static char otherFull[128];
  if (!canonicalName(name, full) || !canonicalName(otherName, otherFull) ||
      !sameText(full, otherFull)) {
    return false;
  }
  // A device has a true name too: ask a handle opened for the question alone.
  // A name that DOS does not find is no file; one that it cannot open for
  // another reason counts as one, so that nothing is created over it.
  ServiceResult probe = openReadOnly(full);
  if (probe.error != 0) return probe.error != 2 && probe.error != 3;
  bool device = isCharacterDevice(probe.value);
  close(probe.value);
  return !device;
}

const char* DosSystem::describe(uint16_t code) {
  // Each code's byte, then its words: a list scanned in fewer bytes than a switch.
  static const char words[] =
      "\1invalid function\0"
      "\2file not found\0"
      "\3path not found\0"
      "\4too many open files\0"
      "\5access denied\0"
      "\6invalid handle\0"
      "\10not enough memory\0"
      "\14invalid access code\0"
      "\17invalid drive\0";
  for (const char* at = words; *at != 0;) {
    if (static_cast<uint8_t>(*at) == code) return at + 1;
    while (*at++ != 0) {
    }
  }
  return "DOS error";
}

void DosSystem::installHooks(void (*breakHook)()) {
  installedBreakHook = breakHook;
  Registers version = {0x3000, 0, 0, 0};
  intDos(version);
  dosVersion = static_cast<uint16_t>(version.ax << 8 | version.ax >> 8);
  dosTakesFail = dosVersion >= 0x030A;  // Fail is an answer to INT 24h from 3.10 on
  installHandlers(InterruptCount);      // saves, then puts in 00h, 23h, 24h and 3Fh
}

void DosSystem::restoreHooks() {
  restoreHandlers(InterruptCount);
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
