// The running program's version as "major.minor.build b<revision>" (1.0.0.1 -> "1.0.0 b1").
#pragma once

#include <string>

namespace foundation {

std::wstring GetVersionText();

}  // namespace foundation
