/*
 * Builds a compact stamp from a local time: two-digit year, month, day, hour, minute and second,
 * then a number in lowercase hex, with optional underscores. For example, 2024-03-05 14:07:09 with
 * number 255 gives 240305_140709_ff.
 */
#include "foundation/file_timestamp.h"

#include <cwchar>

namespace foundation {

namespace {
// Years 3000 to 5999 count from their own thousand and all others from 2000, so 2024 prints 24 and
// 3456 prints 456.
int YearBase(int year) {
    if (year >= 3000 && year < 6000) return year / 1000 * 1000;
    return 2000;
}
}  // namespace

std::wstring MakeFileTimestamp(const platform::LocalTime& t, unsigned long number, bool withUnderscores) {
    wchar_t buffer[64];
    const wchar_t* format = withUnderscores ? L"%02d%02d%02d_%02d%02d%02d_%lx" : L"%02d%02d%02d%02d%02d%02d%lx";
    std::swprintf(buffer, 64, format, t.year - YearBase(t.year), t.month, t.day, t.hour, t.minute, t.second, number);
    return buffer;
}

std::wstring MakeFileTimestamp(unsigned long number, bool withUnderscores) {
    return MakeFileTimestamp(platform::CurrentLocalTime(), number, withUnderscores);
}

}  // namespace foundation
