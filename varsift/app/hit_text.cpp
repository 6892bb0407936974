#include "hit_text.h"

#include "foundation/conversions.h"
#include "foundation/text_encoding.h"

std::wstring HitBytesToWide(const std::string& bytes, std::int32_t encoding) {
    if (encoding != foundation::ENC_UTF8) return foundation::AnsiToWide(bytes);
    std::wstring text = foundation::Utf8ToWide(bytes);
    // The first line of a file saved with a byte-order mark holds it.
    if (!text.empty() && text.front() == L'\uFEFF') text.erase(0, 1);
    return text;
}
