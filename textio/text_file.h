// Buffered text files: binding, opening, closing, and the buffer transfers.
#pragma once

#include <stdint.h>

#include "textio/byte_text.h"
#include "textio/system_services.h"

namespace roundrobin {

constexpr uint16_t TextBufferSize = 128;
// Room past the buffer's end, never flushed, that the write steps' fixed
// moves may fill (text_writing.cpp).
constexpr uint16_t BufferSlack = 16;
constexpr uint16_t MaxFileNameLength = 79;

// Stored in TextFile::mode; every other value, zero included, is Unbound.
constexpr uint16_t Closed = 0xD7B0;
constexpr uint16_t Input = 0xD7B1;
constexpr uint16_t Output = 0xD7B2;

// All zero is an Unbound file, so a static TextFile needs no initialiser.
struct TextFile {
  Handle handle;
  uint16_t mode;
  uint16_t bufferPos;  // input: next unread byte; output: bytes waiting
  uint16_t bufferEnd;  // input: valid bytes; output: stays 0
  bool isDevice;       // output to a character device: flushed at every line end
  bool sharesHandle;   // another open file writes to the same handle: both flush
                       // their buffers at every line end, so lines never interleave
  bool nameTooLong;    // the bound name had more than MaxFileNameLength characters
  char name[MaxFileNameLength + 1];
  uint8_t buffer[TextBufferSize + BufferSlack];
  TextFile* nextOpen;  // the list of files in use, to see who shares a handle or a file
  // The name as bound, whole, up to a zero byte: the bytes stay the caller's,
  // and must last as long as the binding (the command line's words do).
  ByteText boundName;
  // Input: skipLine passed over an LF that ended no line, which shows lines
  // ended with LF alone as surely as an LF in a name does.
  bool lineFeedSkipped;
};

void bind(TextFile& file, ByteText name);
void openForReading(TextFile& file);
void openForWriting(TextFile& file);
void close(TextFile& file);

// The transfers behind the read and write operations.
void fillBuffer(TextFile& file);
void flushBuffer(TextFile& file);

// Forgets the files in use; the process start and tests begin from nothing.
void clearFilesInUse();

}  // namespace roundrobin
