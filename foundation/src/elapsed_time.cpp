#include "foundation/elapsed_time.h"

#include <charconv>
#include <string>

std::wstring FormatElapsedTime(unsigned milliseconds) {
    if (milliseconds == 0) return L"0.00秒";
    struct Unit {
        double size;
        const wchar_t* name;
    };
    static const Unit kUnits[] = {
        {86'400'000.0, L"天"}, {3'600'000.0, L"小时"}, {60'000.0, L"分钟"}, {1000.0, L"秒"}};
    const double x = milliseconds;
    for (const Unit& unit : kUnits) {
        if (x >= unit.size) {
            // to_chars, not printf: the program runs in the desktop's locale, whose decimal
            // separator may be a comma.
            char digits[32];
            const auto written = std::to_chars(digits, digits + sizeof digits, x / unit.size,
                                               std::chars_format::fixed, 2);
            return std::wstring(digits, written.ptr) + unit.name;
        }
    }
    return std::to_wstring(milliseconds) + L"毫秒";
}
