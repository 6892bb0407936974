// The toolkit's log: start-up failures and layout problems go to standard error with the
// tag "DULIB" and a level. Any thread.
#pragma once

#include <string>

namespace uikit {

constexpr int kLogError = 3;

// One line: "DULIB <level> <file> <function>:<line> <text>".
void LogLine(int level, const char* file, const char* function, int line, const std::string& text);
inline void LogError(const char* file, const char* function, int line, const std::string& text) {
    LogLine(kLogError, file, function, line, text);
}

}  // namespace uikit
