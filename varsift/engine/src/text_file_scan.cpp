// The two front ends of the byte scanner: script files over a read-only mapping, and the
// text cells that the document plug-in hands back one at a time.
#include <cstring>
#include <limits>

#include "foundation/path_utils.h"
#include "platform/codepage.h"
#include "platform/mapping.h"
#include "varsift/prefilter.h"
#include "varsift/search_match.h"

namespace {

// True when the bytes hold more than `limit` line feeds; stops counting there.
bool MoreLinesThan(const char* data, std::size_t size, std::int32_t limit) {
    std::int64_t count = 0;
    const char* at = data;
    const char* const end = data + size;
    while (at < end) {
        const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (!lf) break;
        if (++count > limit) return true;
        at = static_cast<const char*>(lf) + 1;
    }
    return false;
}

}  // namespace

void CSearchMatch::SearchTextFile(const std::wstring& path) {
    platform::MappedFile file;
    if (!file.Open(path) || file.size() == 0) return;
    const std::size_t size = file.size();
    // The scanner counts in 32 bits; a larger file would be scanned only in part.
    if (size > std::numeric_limits<std::uint32_t>::max()) return;
    if (sizeLimit > 0 && size > static_cast<std::size_t>(sizeLimit)) return;
    if (lineLimit > 0 && MoreLinesThan(file.data(), size, lineLimit)) return;
    if (threshold > 0 && size > static_cast<std::size_t>(threshold) && !PrefilterMatches(file.data(), size)) return;
    const char separator = GetFileExtension(path) == L"csv" ? ',' : ' ';
    ScanText(file.data(), static_cast<std::uint32_t>(size), path, separator);
}

bool CSearchMatch::OnSearchVarCell(const char16_t* filePath, const char16_t* cellText, int row, void* userData) {
    if (userData == nullptr) return false;
    auto* matcher = static_cast<CSearchMatch*>(userData);
    std::wstring path;
    if (filePath != nullptr) path = platform::DecodeUtf16(std::u16string(filePath));
    return matcher->ScanCellText(cellText, path, row) > 0;
}
