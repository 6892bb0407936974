// The quick pre-filter that spares the byte scanner large files holding none of the forms
// the rules can report. The compiled expression is shared read-only by all threads.
#pragma once

#include <cstddef>

namespace varsift {

extern const char* const PREFILTER_PATTERN;

// True when the pattern occurs (case-insensitive) in the bytes up to the first NUL, never
// beyond length. Also true when the expression engine gives up, so that the file is scanned.
bool PrefilterMatches(const char* data, std::size_t length);

}  // namespace varsift
