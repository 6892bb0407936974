// Backup names, record file names and counting a record file's lines.
#include "textswap/backup_files.h"

#include <cstdio>

#include "foundation/file_names.h"
#include "platform/files.h"

namespace textswap {

using foundation::kBackupSuffix;

// Counts the '\n' bytes in 64 KiB chunks, so a last line without a line feed adds nothing. A file
// that cannot be opened counts 0, the same as an empty one.
std::int32_t CountLineFeeds(const std::wstring& path) {
    std::FILE* f = std::fopen(platform::NativePath(path).c_str(), "rb");
    if (!f) return 0;
    std::int32_t count = 0;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        for (std::size_t i = 0; i < got; ++i) count += chunk[i] == '\n';
    std::fclose(f);
    return count;
}

// Worked example with path "/d/a/b.txt" and stamp S. Without toFolder the result is
// "/d/a/b.txt_S." plus kBackupSuffix. With toFolder, root "/d" and folderName "bk", it is root
// joined with "bk_S" and then "a/b.txt", plus the suffix. A path not under root keeps only its
// file name below that folder.
std::wstring BackupPathFor(const std::wstring& root, const std::wstring& path, const std::wstring& stamp, bool toFolder,
                           const std::wstring& folderName) {
    const std::wstring suffix = std::wstring(L".") + kBackupSuffix;
    if (!toFolder) return path + L"_" + stamp + suffix;
    // A root that ends in a separator (the file system's root) is cut after its own length.
    std::wstring relative;
    // The prefix test compares text only, and it needs path to be longer than root, so the root
    // itself never takes this branch.
    if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
        const bool rootEndsInSeparator = root.back() == platform::kSeparator;
        relative = path.substr(root.size() + (rootEndsInSeparator ? 0 : 1));
    } else {
        relative = path.substr(
            path.rfind(platform::kSeparator) == std::wstring::npos ? 0 : path.rfind(platform::kSeparator) + 1);
    }
    const std::wstring folder = folderName.empty() ? stamp : folderName + L"_" + stamp;
    return platform::JoinPath(platform::JoinPath(root, folder), relative) + suffix;
}

// A number of 1 or less returns first unchanged. Otherwise "_N" goes before the backup suffix:
// "x_S.suffix" with 3 becomes "x_S_3.suffix". A name without the suffix gets "_N" and the suffix
// appended.
std::wstring NumberedBackupPath(const std::wstring& first, int number) {
    if (number <= 1) return first;
    const std::wstring suffix = std::wstring(L".") + kBackupSuffix;
    const bool hasSuffix =
        first.size() >= suffix.size() && first.compare(first.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::wstring stem = hasSuffix ? first.substr(0, first.size() - suffix.size()) : first;
    return stem + L"_" + std::to_wstring(number) + suffix;
}

// Record files end in the same suffix as the backups themselves.
std::wstring RecordFilePathFor(const std::wstring& folder, const std::wstring& stamp) {
    return platform::JoinPath(folder, stamp + L"." + kBackupSuffix);
}

}  // namespace textswap
