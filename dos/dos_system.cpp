#include "dos/dos_system.h"

#include "textio/device_errors.h"
#include "textio/dos_code_words.h"
#include "textio/process_frame.h"

using namespace roundrobin;

namespace {

struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
};

// INT 21h with AX, BX, CX and DX; true when DOS reports failure, with its code in AX.
bool rawDos(Registers& r) {
  bool failed;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
               :
               : "memory");
  return failed;
}

constexpr uint8_t NoDrive = 0xFF;  // a character device's, or none

// The drive (0 = A) of the file a handle is open on (INT 21h 4400h: bit 7
// set for a character device, else bits 0 to 5 the drive); NoDrive for a
// device.
[[gnu::noinline]] uint8_t handleDrive(uint16_t handle) {
  Registers query = {0x4400, handle, 0, 0};
  if (rawDos(query) || (query.dx & 0x80) != 0) return NoDrive;
  return static_cast<uint8_t>(query.dx & 0x3F);
}

// A device error that the kernel met on another drive than the call's: it
// was writing out a buffer that an earlier call on that drive had left it,
// whose bytes are lost. The next file call on that drive fails with it, so
// that the file it belongs to is named, and the call that met it stands.
uint8_t pendingDrive = 0;  // that drive + 1, 0 when none
uint16_t pendingCode = 0;

// The code kept for the drive, taken; 0 when none is kept for it. With none
// kept at all, a device's NoDrive + 1 matches, and the code is 0.
[[gnu::noinline]] uint16_t takePending(uint8_t drive) {
  if (pendingDrive != static_cast<uint8_t>(drive + 1)) return 0;
  uint16_t code = pendingCode;
  pendingDrive = 0;
  pendingCode = 0;
  return code;
}

// Set when a call met such an error of another drive.
bool foreignError = false;

// What DOS answers for a handle that is not open.
constexpr uint16_t InvalidHandle = 6;

uint8_t standIns = 0;  // the standard handles that are stand-ins, one bit each

bool isStandIn(Handle handle) {
  return handle <= StdErrorHandle && (standIns >> handle & 1) != 0;
}

// rawDos, where a device error during the call fails it with the code that
// criticalErrorEntry noted, whatever DOS made of the Fail answer, unless it
// came from another drive than that of a close's, read's or write's handle
// (see pendingDrive).
[[gnu::noinline]] bool intDos(Registers& r) {
  const uint8_t function = static_cast<uint8_t>(r.ax >> 8);
  const uint16_t handle = r.bx;
  const bool onHandle = function >= 0x3E && function <= 0x40;  // a close, read or write
  // A stand-in fails each as the closed handle did.
  if (onHandle && isStandIn(handle)) {
    r.ax = InvalidHandle;
    return true;
  }
  // A closed handle names no drive: asked before the close.
  uint8_t drive = function == 0x3E ? handleDrive(handle) : NoDrive;
  deviceErrorCode = 0;
  errorsInCall = 0;
  bool failed = rawDos(r);
  uint16_t code = deviceErrorCode;
  if (onHandle && (code | pendingDrive) != 0) {
    if (function != 0x3E) drive = handleDrive(handle);
    if (code != 0 && !failed && deviceErrorDrive != NoDrive && deviceErrorDrive != drive) {
      if (pendingDrive == 0) {
        pendingDrive = static_cast<uint8_t>(deviceErrorDrive + 1);
        pendingCode = code;
      }
      foreignError = true;
      code = 0;
    }
    if (code == 0 && !failed) code = takePending(drive);
  }
  if (code == 0) return failed;
  r.ax = code;
  return true;
}

// A DOS code, or one that the critical-error hook noted for a device error.
Failure failureOf(uint16_t code) {
  return Failure{code, isDeviceErrorCode(code) ? CodeSource::Device : CodeSource::System};
}

ServiceResult handleOrCode(Registers& r) {
  if (intDos(r)) return ServiceResult{0, failureOf(r.ax)};
  return ServiceResult{r.ax, {}};
}

// One INT 21h 40h: the count written, or DOS's code.
ServiceResult writeOnce(Handle handle, const uint8_t* bytes, uint16_t count) {
  Registers r = {0x4000, handle, count, offsetOf(bytes)};
  return handleOrCode(r);
}

// INT 21h 0Dh: DOS writes every dirty buffer out; one that fails, under the
// hook's Fail, is dropped.
[[gnu::noinline]] void resetDisks() {
  Registers reset = {0x0D00, 0, 0, 0};
  intDos(reset);
}

void (*installedBreakHook)() = nullptr;

// The DOS version, the major number in the high byte (INT 21h 30h: AL the
// major number, AH the minor one); asked as the hooks go in, before any name.
uint16_t dosVersion = 0;

// DOS before 3.0 has no INT 21h 60h.
bool hasTrueName() {
  return dosVersion >= 0x0300;
}

// What follows a name's last '\\', '/' or ':': its file name and extension.
const char* lastPart(const char* name) {
  const char* part = name;
  for (; *name != 0; ++name) {
    if (*name == '\\' || *name == '/' || *name == ':') part = name + 1;
  }
  return part;
}

// The name DOS knows a file by, into identity (IdentityLength bytes, all
// zero): its fully qualified form (INT 21h 60h). Before DOS 3.0 another
// spelling of the same file (.\\R.TXT, C:R.TXT) has only its last part in
// common, so that, as DOS stores it, is its identity: 8 bytes of file name
// and 3 of extension, each cut there, upper-cased, a trailing dot dropped
// (LONGNAME1.TXT is LONGNAME.TXT, R.TXTX is R.TXT, R. is R). The same name
// in two folders is then one file too. False when DOS could not tell it,
// or the tool cannot spell it as DOS does: a byte of 80h and above, which
// DOS upper-cases by its country's table, or a second dot.
bool nameKnownBy(const char* name, uint8_t* identity) {
  if (!hasTrueName()) {
    uint8_t at = 0;
    uint8_t end = 8;  // the file name's field, then the extension's
    for (const char* part = lastPart(name); *part != 0; ++part) {
      const uint8_t byte = static_cast<uint8_t>(*part);
      if (byte >= 0x80) return false;
      if (byte == '.') {
        if (end != 8) return false;  // a second dot: DOS refuses the name or cuts it
        at = 8;
        end = 11;
      } else if (at < end) {
        identity[at++] = static_cast<uint8_t>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
      }
    }
    return true;
  }
  bool failed;
  uint16_t ax = 0x6000;
  uint16_t si = offsetOf(name);
  uint16_t di = offsetOf(identity);
  asm volatile("pushw %%es\n\tpushw %%ds\n\tpopw %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax), "+S"(si), "+D"(di), "=@ccc"(failed)
               :
               : "memory");
  return !failed;
}

// What DOS keeps of no handle, the tool keeps of those it opened: the name
// each was opened by, as DOS knows it (nameKnownBy), which is the handle's
// identity. A new process's handle table has 20 entries.
constexpr Handle HandleTableSize = 20;
constexpr uint8_t NoIdentity = 0;  // not opened by the tool: a standard or inherited handle
constexpr uint8_t KnownIdentity = 1;
constexpr uint8_t UncertainIdentity = 2;  // DOS's name for it could not be told
uint8_t handleIdentity[HandleTableSize];
uint8_t handleNames[HandleTableSize][IdentityLength];

void noteIdentity(Handle handle, const char* name) {
  if (handle >= HandleTableSize) return;
  uint8_t* identity = handleNames[handle];
  for (uint16_t at = 0; at < IdentityLength; ++at) identity[at] = 0;
  handleIdentity[handle] = nameKnownBy(name, identity) ? KnownIdentity : UncertainIdentity;
}

}  // namespace

ServiceResult DosSystem::openNamed(const char* name, uint16_t function) {
  Registers r = {function, 0, 0, offsetOf(name)};
  ServiceResult opened = handleOrCode(r);
  if (opened.failure.code == 0) noteIdentity(opened.value, name);
  return opened;
}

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
    standIns = static_cast<uint8_t>(standIns | 1 << handle);
  }
  return MissingStandIn{-1, 0};
}

ServiceResult DosSystem::openReadOnly(const char* name) {
  return openNamed(name, 0x3D00);
}

// DOS runs one program at a time: no other can make the file between the
// open that finds none and the create.
ServiceResult DosSystem::openForCreate(const char* name, bool& made) {
  ServiceResult opened = openNamed(name, 0x3D01);  // for writing, as it is
  made = opened.failure.code == 2;                 // file not found
  if (made) {
    opened = openNamed(name, 0x3C00);  // attribute 0: a normal file
    made = opened.failure.code == 0;
  }
  return opened;
}

// A write of no bytes cuts the file at the handle's position: its start.
ServiceResult DosSystem::truncate(Handle handle) {
  return writeOnce(handle, nullptr, 0);
}

ServiceResult DosSystem::read(Handle handle, uint8_t* buffer, uint16_t count) {
  Registers r = {0x3F00, handle, count, offsetOf(buffer)};
  return handleOrCode(r);
}

ServiceResult DosSystem::write(Handle handle, const uint8_t* bytes, uint16_t count) {
  // A write of 0 bytes would cut the file at its position: nothing to hand
  // over, but a failure kept for the handle's drive is the file's (code 0,
  // none kept, is no failure).
  if (count == 0) {
    return ServiceResult{0, failureOf(takePending(handleDrive(handle)))};
  }
  // The kernel may cut the transfer short where another drive's buffer fails
  // on the way: with every such buffer dropped, the rest goes again.
  uint16_t done = 0;
  for (;;) {
    foreignError = false;
    ServiceResult put = writeOnce(handle, bytes + done, static_cast<uint16_t>(count - done));
    done = static_cast<uint16_t>(done + put.value);
    put.value = done;
    if (put.failure.code != 0 || done >= count || !foreignError) return put;
    resetDisks();
  }
}

ServiceResult DosSystem::closeHandle(Handle handle) {
  if (handle < HandleTableSize) handleIdentity[handle] = NoIdentity;  // its number is free again
  Registers r = {0x3E00, handle, 0, 0};
  closingFile = 1;
  ServiceResult closed = handleOrCode(r);  // its value means nothing
  closingFile = 0;
  return closed;
}

// A second handle of the file, closed, has DOS write out what it holds of
// the file, on every version (INT 21h 68h, a commit, is 3.30's).
ServiceResult DosSystem::commit(Handle handle) {
  Registers r = {0x4500, handle, 0, 0};
  if (intDos(r)) return ServiceResult{0, {}};  // no handle free: left to the parent's close
  return closeHandle(r.ax);
}

namespace {

// What DOS says of an open handle: a character device, or a file it keeps
// no identity for.
void factsOfHandle(Handle handle, FileFacts& facts) {
  Registers r = {0x4400, handle, 0, 0};
  facts.failure = handleOrCode(r).failure;
  if (facts.failure.code != 0) {
    facts.kind = FileKind::Unknown;
    return;
  }
  facts.kind = (r.dx & 0x80) != 0 ? FileKind::Device : FileKind::Regular;
}

}  // namespace

void DosSystem::whatHandleIs(Handle handle, FileFacts& facts) {
  facts = FileFacts{};
  // A stand-in answers as the closed handle would have: nothing there.
  if (isStandIn(handle)) return;
  factsOfHandle(handle, facts);
  if (facts.kind != FileKind::Regular || handle >= HandleTableSize) return;
  const uint8_t identity = handleIdentity[handle];
  facts.identified = identity != NoIdentity;
  facts.uncertain = identity == UncertainIdentity;
  facts.identity.volumeKnown = true;
  copyBytes(facts.identity.bytes, handleNames[handle], IdentityLength);
}

const char* DosSystem::describe(uint16_t code) {
  const char* words = dosCodeWords(code);
  return words != nullptr ? words : "DOS error";
}

const PlatformDescription DosPlatform = {
    "\r\n",
    5,                               // DOS's five standard handles are never released
    Failure{3, CodeSource::System},  // what DOS gives for too long a path
    Failure{2, CodeSource::System},  // file not found
    Failure{5, CodeSource::System},  // access denied, as DOS answers for a folder
    "/?",
};

void DosSystem::installHooks(void (*breakHook)()) {
  installedBreakHook = breakHook;
  Registers version = {0x3000, 0, 0, 0};
  intDos(version);
  dosVersion = static_cast<uint16_t>(version.ax << 8 | version.ax >> 8);
  // Fail is an answer to INT 24h from 3.10 on. A kernel that gives a program
  // an older version (VERSION=, SETVER) may still take it: its own version,
  // INT 21h 3306h from DOS 5 on (BL the major number, BH the minor one), says
  // so. An older DOS leaves BX as it was.
  Registers kernel = {0x3306, 0, 0, 0};
  intDos(kernel);
  dosTakesFail = dosVersion >= 0x030A || static_cast<uint8_t>(kernel.bx) > 3;
  installHandlers(InterruptCount);  // saves, then puts in 00h, 23h, 24h and 3Fh
}

void DosSystem::restoreHooks() {
  // After a device error or a break, what the run leaves the kernel is settled
  // while the hook still answers for it: the dirty buffers written or dropped,
  // the handles above the standard five closed (DOS would close them at the
  // process's end), then what those closes left. Under the parent's handler,
  // at the end or at the shell's next use of the drive, the same failures
  // stopped at a prompt or hung. After a clean run DOS closes them as ever:
  // a failure there could no longer be reported.
  // From here a break would only start the same end again, with other
  // hooks in place.
  breakTaken = 1;
  if (unsettled != 0) {
    resetDisks();
    // A new process's handle table has 20 entries; a number that is not
    // open fails at once.
    for (Handle handle = 5; handle < 20; ++handle) closeHandle(handle);
    resetDisks();
  }
  // INT 23h stays the tool's up to the process's end, where DOS puts the
  // parent's back (from the prefix): a break as the end runs is a break
  // taken twice, and changes nothing, not a jump to the parent's handler
  // with 3Fh or 24h still the tool's.
  restoreHandlers(InterruptCount - 1);
}

void DosSystem::terminate(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)) : "memory");
  __builtin_unreachable();
}

extern "C" [[noreturn]] void dosOnBreak() {
  unsettled = 1;         // the pairing file is still open
  installedBreakHook();  // installed before INT 23h points here; it ends the process
  __builtin_unreachable();
}

extern "C" [[noreturn]] void dosOnFault() {
  endProcess(ExitFailed);
}
