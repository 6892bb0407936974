/*
 * Converts a UTF-16 path to UTF-8 bytes, joining surrogate pairs through the platform helpers.
 * Lone surrogates U+DC80..U+DCFF are written as the raw bytes 0x80..0xFF. Other failures return
 * null.
 */
#include "utf16_path.h"

#include "platform/utf8.h"

namespace xlsbook {

std::optional<std::string> Utf16PathToUtf8(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  std::string out;
  // A single unit gives at most 3 bytes, and a pair gives 4 for two units.
  out.reserve(path.size() * 3);
  for (size_t i = 0; i < path.size(); ++i) {
    char32_t c = path[i];
    if (c == 0) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= path.size() || path[i + 1] < 0xDC00 || path[i + 1] > 0xDFFF) return std::nullopt;
      c = platform::utf8::JoinSurrogates(c, path[++i]);
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      // U+DC9F becomes the byte 0x9F.
      out.push_back(static_cast<char>(c - 0xDC00));  // a byte of the name that is no UTF-8
      continue;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    platform::utf8::AppendUtf8(out, c);
  }
  return out;
}

}  // namespace xlsbook
