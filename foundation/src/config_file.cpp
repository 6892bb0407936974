#include "foundation/config_file.h"

#include <new>

#include "foundation/conversions.h"
#include "platform/files.h"

namespace foundation {

bool CConfigFile::SetFileName(const std::wstring& name) {
    if (name == fileName) return false;
    fileName = name;
    return true;
}

void CConfigFile::ComposePath() {
    fullPath = folder + platform::kSeparator + fileName;
    fullPathUtf8 = WideToUtf8(fullPath);
}

bool CConfigFile::ReadAll(std::string& out) const {
    out.clear();
    // A folder, or a file too large for memory, is unreadable like any other.
    try {
        return platform::ReadWholeFile(fullPath, out);
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

}  // namespace foundation
