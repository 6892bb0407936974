#include "foundation/elapsed_time.h"

#include <cstdio>

std::wstring FormatElapsedTime(unsigned milliseconds) {
    if (milliseconds == 0) return L"0.00秒";
    struct Unit {
        double size;
        const wchar_t* name;
    };
    static const Unit kUnits[] = {
        {86'400'000.0, L"天"}, {3'600'000.0, L"小时"}, {60'000.0, L"分钟"}, {1000.0, L"秒"}};
    double x = milliseconds;
    wchar_t buffer[64];
    for (const Unit& unit : kUnits) {
        if (x >= unit.size) {
            std::swprintf(buffer, 64, L"%.2f%ls", x / unit.size, unit.name);
            return buffer;
        }
    }
    std::swprintf(buffer, 64, L"%u毫秒", milliseconds);
    return buffer;
}
