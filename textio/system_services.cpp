#include "textio/system_services.h"

namespace {
SystemServices* current = nullptr;
}

SystemServices& services() {
  return *current;
}

void useServices(SystemServices& implementation) {
  current = &implementation;
}
