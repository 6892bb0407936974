// The time stamp of generated file names (temporary outputs, backups, record files):
// "yymmdd_hhmmss_<hex>" or, compact, "yymmddhhmmss<hex>". The two-digit year is the year less
// its base: 2000 below 3000, 3000 below 4000, 4000 below 5000, 5000 below 6000, and 2000 again
// from 6000 on. Any thread.
#pragma once

#include <string>

#include "platform/clock.h"

namespace foundation {

std::wstring MakeFileTimestamp(const platform::LocalTime& time, unsigned long number, bool withUnderscores);
// The same for the local time now.
std::wstring MakeFileTimestamp(unsigned long number, bool withUnderscores);

}  // namespace foundation
