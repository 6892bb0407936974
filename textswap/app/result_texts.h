// The texts of the results list's size and time columns, and the time value the list sorts
// by. Plain functions on plain values; any thread.
#pragma once

#include <cstdint>
#include <string>

// n bytes as "1023B", "1.50KB", "1024.00KB", "1.00MB", "1.00GB", "1.00TB": below 1024 whole
// bytes, otherwise the largest unit up to TB with two decimals; no blank before the unit.
std::wstring SizeText(std::uint64_t bytes);

// A last-write time (100 ns ticks since 1601-01-01 UTC) in local time as
// "YYYY-MM-DD hh:mm:ss", or "Invalid Time" when it cannot be shown.
std::wstring ModifiedTimeText(std::uint64_t fileTime);

// Seconds since 1970-01-01 00:00 UTC; 0 for anything earlier.
std::uint64_t SecondsSince1970(std::uint64_t fileTime);
