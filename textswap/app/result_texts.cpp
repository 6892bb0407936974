/*
 * Formats sizes with the smallest binary unit that fits and last-write ticks as local time. It
 * also converts ticks to whole seconds since 1970 for sorting.
 */
#include "result_texts.h"

#include <cstdio>

#include "foundation/text_utils.h"
#include "platform/clock.h"

using namespace foundation;

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksTo1970 = 116'444'736'000'000'000;
// The system's own conversion refuses times with the top bit set.
constexpr std::uint64_t kLargestShownTime = 0x7FFF'FFFF'FFFF'FFFF;

}  // namespace

std::wstring SizeText(std::uint64_t bytes) {
    struct Unit {
        std::uint64_t limit;
        double size;
        const wchar_t* name;
    };
    static const Unit kUnits[] = {
        {1ULL << 20, 1024.0, L"KB"},
        {1ULL << 30, 1048576.0, L"MB"},
        {1ULL << 40, 1073741824.0, L"GB"},
    };
    // Each unit covers values below 1024 of itself: 1536 bytes is below 1<<20 and shows as 1.50KB,
    // while 1<<20 itself moves on to MB as 1.00MB.
    if (bytes < 1024) return std::to_wstring(bytes) + L"B";
    for (const Unit& unit : kUnits) {
        if (bytes < unit.limit) return FixedText(static_cast<double>(bytes) / unit.size, 2) + unit.name;
    }
    // Everything from 1<<40 bytes up is shown in TB; there is no larger unit.
    return FixedText(static_cast<double>(bytes) / 1099511627776.0, 2) + L"TB";
}

std::wstring ModifiedTimeText(std::uint64_t fileTime) {
    if (fileTime > kLargestShownTime) return L"Invalid Time";
    // Floor division, so that a moment before 1970 falls into the right second.
    const std::int64_t ticks = static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(kTicksTo1970);
    std::int64_t seconds = ticks / static_cast<std::int64_t>(kTicksPerSecond);
    // C++ division rounds toward zero: ticks of -5 give 0, and this step makes it -1, the second
    // before 1970.
    if (ticks % static_cast<std::int64_t>(kTicksPerSecond) < 0) --seconds;
    const platform::LocalTime t = platform::LocalTimeOf(seconds);
    if (t.day == 0) return L"Invalid Time";  // the conversion failed and left its zeros
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

std::uint64_t SecondsSince1970(std::uint64_t fileTime) {
    // Times before 1970 clamp to 0, so the unsigned subtraction cannot wrap.
    return fileTime >= kTicksTo1970 ? (fileTime - kTicksTo1970) / kTicksPerSecond : 0;
}
