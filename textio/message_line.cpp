#include "textio/message_line.h"

#include "textio/decimal.h"
#include "textio/system_services.h"

namespace roundrobin {

namespace {

void appendByte(MessageLine& line, uint8_t byte) {
  // The last two places are kept for the line end.
  if (line.length < MaxMessageLength - 2) line.chars[line.length++] = byte;
}

// Control bytes in a name would break the one line, so they show as '?'.
void appendShown(MessageLine& line, const char* text, uint32_t limit) {
  for (uint32_t at = 0; at < limit && text[at] != 0; ++at) {
    uint8_t byte = static_cast<uint8_t>(text[at]);
    appendByte(line, byte < 0x20 || byte == 0x7F ? '?' : byte);
  }
}

bool continuesSequence(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Where a name cut at the limit is shown to end: before a UTF-8 sequence that
// the cut splits, which would show as a broken character. A name that is no
// UTF-8 is shown as it was cut.
uint32_t wholeCharacters(ByteText name, uint32_t cut) {
  if (cut >= name.length) return cut;
  uint32_t end = cut;  // back to the sequence's lead byte, at most three steps
  while (end > cut - 3 && continuesSequence(name.bytes[end])) --end;
  return end < cut && name.bytes[end] >= 0xC0 ? end : cut;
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
  appendShown(line, file.name, wholeCharacters(file.boundName, MaxFileNameLength));
  if (file.nameTooLong) appendText(line, "...");
  appendByte(line, '\'');
}

void sendMessage(MessageLine& line) {
  const char* end = platform().lineEnd;
  for (; *end != 0; ++end) line.chars[line.length++] = static_cast<uint8_t>(*end);
  services().write(StdErrorHandle, line.chars, line.length);
}

}  // namespace roundrobin
