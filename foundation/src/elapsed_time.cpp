/*
 * Turns a millisecond count into text in the largest unit it reaches, passed to FixedText with two
 * places. For example, 90000 is at least 60000, so 1.5 goes out with 分钟; under one second the
 * count stays in whole 毫秒.
 */
#include "foundation/elapsed_time.h"

#include "foundation/text_utils.h"

namespace foundation {

std::wstring FormatElapsedTime(unsigned milliseconds) {
    if (milliseconds == 0) return L"0.00秒";
    struct Unit {
        double size;
        const wchar_t* name;
    };
    static const Unit kUnits[] = {{86'400'000.0, L"天"}, {3'600'000.0, L"小时"}, {60'000.0, L"分钟"}, {1000.0, L"秒"}};
    const double x = milliseconds;
    for (const Unit& unit : kUnits) {
        if (x >= unit.size) return FixedText(x / unit.size, 2) + unit.name;
    }
    return std::to_wstring(milliseconds) + L"毫秒";
}

}  // namespace foundation
