/*
 * Builds the whole line on the stack, then sends it through the services in use.
 */
#include "textio/stand_in_report.h"

#include "textio/message_line.h"
#include "textio/system_services.h"

namespace roundrobin {

void reportMissingStandIn(const char* standIn, MissingStandIn missing) {
  static const char* const streams[] = {"standard input", "standard output", "standard error"};
  MessageLine line;
  startMessage(line);
  appendText(line, "cannot open ");
  appendText(line, standIn);
  appendText(line, " in place of closed ");
  // The handle is the index, so 1 picks "standard output"; a caller must first rule out -1.
  appendText(line, streams[missing.handle]);
  appendText(line, ": ");
  appendText(line, services().describe(missing.error));
  sendMessage(line);
}

}  // namespace roundrobin
