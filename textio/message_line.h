// One line for the user on standard error, beginning with the tool's name.
#pragma once

#include <stdint.h>

#include "textio/text_file.h"

namespace roundrobin {

constexpr uint16_t MaxMessageLength = 320;

struct MessageLine {
  uint8_t chars[MaxMessageLength];
  uint16_t length;
};

void startMessage(MessageLine& line);
void appendText(MessageLine& line, const char* text);
void appendNumber(MessageLine& line, int32_t value);
// The file's name in quotes, or the standard stream it stands for.
void appendFileName(MessageLine& line, const TextFile& file);
// Ends the line and hands it to standard error; a failure there is ignored.
void sendMessage(MessageLine& line);

}  // namespace roundrobin
