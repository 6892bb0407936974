// The trace line of the variable tool's error paths, written to standard error:
// TRACE:'hh:mm:ss.mmm' <message> FUN:<function>, LINE:<line>
#pragma once

void DebugTrace(const char* sourceFile, const char* function, int line, const wchar_t* format, ...);

#define DEBUG_TRACE(...) DebugTrace(__FILE__, __func__, __LINE__, __VA_ARGS__)
