#include "textio/message_line.h"

#include "textio/decimal.h"
#include "textio/system_services.h"

namespace {

void appendByte(MessageLine& line, uint8_t byte) {
  // The last two places are kept for the line end.
  if (line.length < MaxMessageLength - 2) line.chars[line.length++] = byte;
}

// Control bytes in a name would break the one line, so they show as '?'.
void appendShown(MessageLine& line, const char* text) {
  for (; *text != 0; ++text) {
    uint8_t byte = static_cast<uint8_t>(*text);
    appendByte(line, byte < 0x20 || byte == 0x7F ? '?' : byte);
  }
}

}  // namespace

void startMessage(MessageLine& line) {
  line.length = 0;
  appendText(line, "roundrobin: ");
}

void appendText(MessageLine& line, const char* text) {
  for (; *text != 0; ++text) appendByte(line, static_cast<uint8_t>(*text));
}

void appendNumber(MessageLine& line, int32_t value) {
  uint8_t form[MaxDecimalLength];
  uint16_t length = decimalLength(value);
  putDecimal(value, form, length);
  for (uint16_t at = 0; at < length; ++at) appendByte(line, form[at]);
}

void appendFileName(MessageLine& line, const TextFile& file) {
  if (file.name[0] == 0) {
    appendText(line, file.handle == StdInputHandle ? "standard input" : "standard output");
    return;
  }
  appendByte(line, '\'');
  appendShown(line, file.name);
  if (file.nameTooLong) appendText(line, "...");
  appendByte(line, '\'');
}

void sendMessage(MessageLine& line) {
  const char* end = services().messageLineEnd();
  for (; *end != 0; ++end) line.chars[line.length++] = static_cast<uint8_t>(*end);
  services().write(StdErrorHandle, line.chars, line.length);
}
