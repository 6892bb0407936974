// Elapsed time in the largest unit that fits: 天, 小时, 分钟, 秒 with two decimals, below one
// second whole 毫秒; 0 gives "0.00秒".
#pragma once

#include <string>

namespace foundation {

std::wstring FormatElapsedTime(unsigned milliseconds);

}  // namespace foundation
