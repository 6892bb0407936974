/*
 * Replaces a file's contents with one atomic write. A link is followed to its final target, so the
 * link itself is kept. Read-only files and folders are refused, and a path that does not exist yet
 * is written directly.
 */
#include "foundation/replace_file_content.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace foundation {

bool ReplaceFileContent(const std::wstring& path, const std::string& content) {
    std::wstring target = path;
    platform::EntryInfo info;
    if (platform::GetEntryInfo(path, info)) {
        if (info.isReparsePoint) {
            std::error_code error;
            // canonical resolves every link along the path; if it fails, for example on a link to
            // nothing, no write happens.
            const auto resolved = std::filesystem::canonical(std::filesystem::path(platform::NativePath(path)), error);
            if (error) return false;
            target = platform::WidePath(resolved.string());
            if (!platform::GetEntryInfo(target, info)) return false;
        }
        if (info.isReadOnly || info.isFolder) return false;
    }
    return platform::WriteFileAtomically(target, content.data(), content.size());
}

}  // namespace foundation
