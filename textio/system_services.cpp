/*
 * Keeps one process-wide pair of pointers, null until useServices runs, so that call must precede
 * both accessors.
 */
#include "textio/system_services.h"

namespace roundrobin {

namespace {
SystemServices* current = nullptr;
const PlatformDescription* currentPlatform = nullptr;
}  // namespace

SystemServices& services() {
  return *current;
}

const PlatformDescription& platform() {
  return *currentPlatform;
}

// Only addresses are kept: both objects must outlive their use.
void useServices(SystemServices& implementation, const PlatformDescription& description) {
  current = &implementation;
  currentPlatform = &description;
}

}  // namespace roundrobin
