// The operating-system services the tool stands on. Every contact with the
// system goes through one implementation of this interface; tests install a
// scripted one.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"

using Handle = uint16_t;

constexpr Handle StdInputHandle = 0;
constexpr Handle StdOutputHandle = 1;
constexpr Handle StdErrorHandle = 2;

// A service's outcome: error 0 means success, and value then holds the handle
// or the byte count; otherwise error is the code to store in IoResult.
struct ServiceResult {
  uint16_t value;
  uint16_t error;
};

// What a name has in common with the file a handle writes.
enum class SameFile : uint8_t {
  No,       // another file, a device, or nothing
  Regular,  // the regular file itself, which a create would truncate
  Stream,   // the pipe, FIFO or socket itself, whose two writers would interleave
};

class SystemServices {
 public:
  // The six file services.
  virtual ServiceResult openReadOnly(const char* name) = 0;
  virtual ServiceResult create(const char* name) = 0;  // truncates an existing file
  virtual ServiceResult read(Handle handle, uint8_t* buffer, uint16_t count) = 0;
  virtual ServiceResult write(Handle handle, const uint8_t* bytes, uint16_t count) = 0;
  virtual uint16_t close(Handle handle) = 0;  // the error, or 0
  virtual bool isCharacterDevice(Handle handle) = 0;

  // What the platform needs beyond them to keep the text rules safe.
  virtual bool isStandardHandle(Handle handle) = 0;  // never released
  // Whether both names stand for one regular file, which a create of either
  // would truncate: under any spelling, through any link, and looked up
  // without reading it. A device, a pipe, a folder or a name of nothing is
  // never such a file. The names are whole, as long as the system takes them.
  // name is the one to be created, otherName the one it must not truncate.
  virtual bool isSameRegularFile(ByteText name, ByteText otherName) = 0;
  // Whether name stands for the regular file, or the pipe, FIFO or socket,
  // that handle is open on, and which of them: same device and inode.
  virtual SameFile sameFileOn(ByteText name, Handle handle) = 0;
  virtual uint16_t nameTooLongCode() = 0;
  virtual const char* describe(uint16_t code) = 0;  // the system's words for its own code
  virtual const char* messageLineEnd() = 0;         // how a line for the user ends
  // The platform's own word for asking how a program is used, beside
  // --help; null where there is none.
  virtual const char* otherHelpWord() = 0;

  // Process services: the hooks (the break among them), and the end of the process.
  virtual void installHooks(void (*breakHook)()) = 0;
  virtual void restoreHooks() = 0;
  [[noreturn]] virtual void terminate(uint8_t status) = 0;

 protected:
  ~SystemServices() = default;
};

// The implementation in use; the process entry or a test installs it.
SystemServices& services();
void useServices(SystemServices& implementation);
