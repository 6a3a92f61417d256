// The operating-system services the tool stands on. Every contact with the
// system goes through one implementation of this interface; tests install a
// scripted one. A platform answers facts (what a call did, what a name or a
// handle stands for) and decides nothing: the rules built on them are the
// text layer's, written once.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"
#include "textio/failure.h"
#include "textio/file_facts.h"

namespace roundrobin {

using Handle = uint16_t;

constexpr Handle StdInputHandle = 0;
constexpr Handle StdOutputHandle = 1;
constexpr Handle StdErrorHandle = 2;

// A service's outcome: the handle or the byte count, unless it failed.
struct ServiceResult {
  uint16_t value;
  Failure failure;  // code 0: success
};

// What the tool needs to know of the platform beyond its services.
struct PlatformDescription {
  const char* lineEnd;        // how a line for the user ends
  Handle standardHandles;     // the handles below this one are standard: never released
  Failure nameTooLong;        // what a name too long for the tool counts as
  Failure namesNothing;       // what a name of no file counts as
  Failure isFolder;           // what a folder opened as a file counts as
  const char* otherHelpWord;  // the platform's own word beside --help; null where none
};

class SystemServices {
 public:
  // The file services; what a handle is open on stands for the device query.
  virtual ServiceResult openReadOnly(const char* name) = 0;
  // Opens the named file for writing without truncating it, or makes it
  // where no file has the name; made tells whether this open made it. The
  // create is judged on the handle, and only then truncated or closed.
  virtual ServiceResult openForCreate(const char* name, bool& made) = 0;
  virtual ServiceResult truncate(Handle handle) = 0;  // empties the file
  virtual ServiceResult read(Handle handle, uint8_t* buffer, uint16_t count) = 0;
  virtual ServiceResult write(Handle handle, const uint8_t* bytes, uint16_t count) = 0;
  virtual ServiceResult closeHandle(Handle handle) = 0;
  // Hands what was written through a handle the process does not close (a
  // standard one) to its device, where the system still holds it, so that
  // a failure there is met now. Nothing to do where a write reaches the
  // system's own file at once.
  virtual ServiceResult commit(Handle) { return ServiceResult{0, {}}; }
  // What a handle stands for, asked without reading or writing anything, in
  // facts. A standard handle that was closed when the process started is
  // Nothing.
  virtual void whatHandleIs(Handle handle, FileFacts& facts) = 0;
  virtual const char* describe(uint16_t code) = 0;  // the system's words for its own code

  // Process services: the hooks (the break among them), and the end of the process.
  virtual void installHooks(void (*breakHook)()) = 0;
  virtual void restoreHooks() = 0;
  [[noreturn]] virtual void terminate(uint8_t status) = 0;

 protected:
  ~SystemServices() = default;
};

// The implementation in use and its platform; the process entry or a test installs them.
SystemServices& services();
const PlatformDescription& platform();
void useServices(SystemServices& implementation, const PlatformDescription& description);

}  // namespace roundrobin
