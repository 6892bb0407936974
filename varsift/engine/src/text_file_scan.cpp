// The two front ends of the byte scanner: script files read whole or mapped read-only, and
// the text cells that the document plug-in hands back one at a time.
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "file_read.h"
#include "foundation/path_utils.h"
#include "platform/files.h"
#include "platform/mapping.h"
#include "varsift/prefilter.h"
#include "varsift/search_match.h"

namespace varsift {

using foundation::GetFileExtension;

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

// Files up to this size are read into a buffer that each worker thread keeps: for the many
// small files of a script tree that costs far less than mapping each one and taking its
// page faults. Larger files are mapped, so no thread keeps more than this much memory.
constexpr std::size_t kReadWholeLimit = 1u << 20;

void CSearchMatch::SearchTextFile(const std::wstring& path) {
    thread_local const std::unique_ptr<char[]> buffer(new char[kReadWholeLimit + 1]);
    const long long read = ReadFileStart(path, buffer.get(), kReadWholeLimit + 1);
    if (read <= 0) return;
    const char separator = GetFileExtension(path) == L"csv" ? ',' : ' ';
    // The size, line and pre-filter limits.
    auto admitted = [this](const char* data, std::size_t size) {
        // The scanner counts in 32 bits; a larger file would be scanned only in part.
        if (size == 0 || size > std::numeric_limits<std::uint32_t>::max()) return false;
        if (sizeLimit > 0 && size > static_cast<std::size_t>(sizeLimit)) return false;
        if (lineLimit > 0 && MoreLinesThan(data, size, lineLimit)) return false;
        return threshold <= 0 || size <= static_cast<std::size_t>(threshold) || PrefilterMatches(data, size);
    };
    if (static_cast<std::size_t>(read) <= kReadWholeLimit) {
        const auto size = static_cast<std::size_t>(read);
        if (admitted(buffer.get(), size)) ScanText(buffer.get(), static_cast<std::uint32_t>(size), path, separator);
        return;
    }
    // A mapped file that a server shortens while it is scanned reads as zeros past its new
    // end: its hits are held until a pass over the file read only its own bytes, and it is
    // scanned again as it is then. One that keeps changing yields no hits.
    for (int attempt = 0; attempt < platform::kMappingAttempts; ++attempt) {
        platform::MappedFile mapping;
        if (!mapping.Open(path)) return;
        std::vector<VarHit> held;
        if (admitted(mapping.data(), mapping.size()))
            ScanTextHeld(mapping.data(), static_cast<std::uint32_t>(mapping.size()), path, separator, held);
        if (mapping.CutShort()) continue;
        mapping.Close();
        for (const VarHit& hit : held) ReportHit(hit);
        return;
    }
}

bool CSearchMatch::OnSearchVarCell(const char16_t* filePath, const char16_t* cellText, int row, void* userData) {
    if (userData == nullptr) return false;
    auto* matcher = static_cast<CSearchMatch*>(userData);
    std::wstring path;
    if (filePath != nullptr) path = platform::WidePath(std::u16string(filePath));
    return matcher->ScanCellText(cellText, path, row) > 0;
}

}  // namespace varsift
