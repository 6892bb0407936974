// Splits a fuzz input into flags, a search text and a body, the way every handler target
// reads it: byte 0 = flags, then the UTF-8 search text up to the first NUL, then the body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "docbridge/text_convert.h"

struct FuzzInput {
  int flags = 0;
  std::u16string search;
  std::string_view body;

  bool Parse(const uint8_t* data, size_t size) {
    if (size < 2) return false;
    flags = data[0] & 3;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return false;
    if (!docbridge::Utf8ToUtf16(rest.substr(0, nul), &search)) return false;
    body = rest.substr(nul + 1);
    return true;
  }
};
