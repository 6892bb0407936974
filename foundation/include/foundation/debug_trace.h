// The trace line of the variable tool's error paths, written to standard error:
// TRACE:'hh:mm:ss.mmm' <message> FUN:<function>, LINE:<line>
#pragma once

namespace foundation {

void DebugTrace(const char* sourceFile, const char* function, int line, const wchar_t* format, ...);

}  // namespace foundation

#define DEBUG_TRACE(...) ::foundation::DebugTrace(__FILE__, __func__, __LINE__, __VA_ARGS__)
