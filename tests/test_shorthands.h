// What the unit tests write in short: byte texts of strings, rosters of
// numbered names, and the sources of a failure code in a table's rows.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "textio/byte_text.h"
#include "textio/failure.h"

// A file keeps a view of the name it is bound to, so the bytes must outlive
// the binding: literals do, and so do the strings a test keeps.
inline roundrobin::ByteText text(const std::string& s) {
  return roundrobin::ByteText{reinterpret_cast<const uint8_t*>(s.data()),
                              static_cast<uint32_t>(s.size())};
}

inline roundrobin::ByteText text(const char* s) {
  return roundrobin::ByteText{reinterpret_cast<const uint8_t*>(s),
                              static_cast<uint32_t>(strlen(s))};
}

// A roster of count names, P1 to P<count>, each line ended with CR LF.
inline std::string names(int count) {
  std::string roster;
  for (int i = 1; i <= count; ++i) roster += "P" + std::to_string(i) + "\r\n";
  return roster;
}

constexpr roundrobin::CodeSource System = roundrobin::CodeSource::System;
constexpr roundrobin::CodeSource TextLayer = roundrobin::CodeSource::TextLayer;
constexpr roundrobin::CodeSource Device = roundrobin::CodeSource::Device;

// A platform's error number and the failure it is stored as.
struct ErrorCase {
  uint32_t error;
  uint16_t code;
  roundrobin::CodeSource source;
};
