/*
 * Formats a printf-style wide message, prefixes the local time of day and appends the calling
 * function's name and line. The result is written as one UTF-8 line to standard error; the source
 * file argument is ignored.
 */
#include "foundation/debug_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

#include "foundation/conversions.h"
#include "platform/clock.h"

namespace foundation {

void DebugTrace(const char* /*sourceFile*/, const char* function, int line, const wchar_t* format, ...) {
    constexpr std::size_t kBuffer = 4086;
    wchar_t message[kBuffer];
    va_list args;
    va_start(args, format);
    // vswprintf returns a negative value when the text does not fit, so the last element is set to
    // NUL to keep the buffer terminated.
    if (std::vswprintf(message, kBuffer, format, args) < 0) message[kBuffer - 1] = L'\0';
    va_end(args);

    platform::LocalTime now = platform::CurrentLocalTime();
    std::wstring functionName = Utf8ToWide(function ? function : "");
    wchar_t traceLine[kBuffer];
    if (std::swprintf(traceLine, kBuffer, L"TRACE:'%02d:%02d:%02d.%03d' %ls FUN:%ls, LINE:%d", now.hour, now.minute,
                      now.second, now.millisecond, message, functionName.c_str(), line) < 0)
        traceLine[kBuffer - 1] = L'\0';
    std::string out = WideToUtf8(traceLine);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace foundation
