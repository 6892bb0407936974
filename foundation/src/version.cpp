#include "foundation/version.h"

#include <string>

namespace foundation {

// The product version is set by the build; the four numbers become "major.minor.build b<rev>".
std::wstring GetVersionText() {
    return std::to_wstring(TOOLS_VERSION_MAJOR) + L"." + std::to_wstring(TOOLS_VERSION_MINOR) + L"." +
           std::to_wstring(TOOLS_VERSION_PATCH) + L" b" + std::to_wstring(TOOLS_VERSION_TWEAK);
}

}  // namespace foundation
