#include "foundation/config_file.h"

#include <cstdio>

#include "foundation/conversions.h"
#include "platform/files.h"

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
    std::FILE* f = std::fopen(platform::NativePath(fullPath).c_str(), "rb");
    if (!f) return false;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    long size = std::ftell(f);
    if (size < 1) {
        std::fclose(f);
        return size == 0;
    }
    std::fseek(f, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) return false;
    out = std::move(bytes);
    return true;
}
