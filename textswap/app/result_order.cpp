#include "result_order.h"

#include <algorithm>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t Folded(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<wchar_t>(c + 0x20);  // full-width letters
    return c;
}

int Sign(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int NaturalCompare(const std::wstring& a, const std::wstring& b) {
    // Paths share long prefixes: skip the identical part at once, backing up to the start of
    // a run of digits that it may have cut.
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (same < shorter && a[same] == b[same]) ++same;
    while (same > 0 && IsDigit(a[same - 1])) --same;
    std::size_t i = same;
    std::size_t j = same;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Numbers: leading zeros skipped, the longer run is larger, else digit by digit.
            while (i < a.size() && a[i] == L'0') ++i;
            while (j < b.size() && b[j] == L'0') ++j;
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
            }
            continue;
        }
        const wchar_t x = Folded(a[i]);
        const wchar_t y = Folded(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int CompareResultRows(const SortState* state, const ResultRow& a, const ResultRow& b) {
    if (!state) return 0;
    int c = 0;
    switch (state->column) {
        case COLUMN_NAME: c = NaturalCompare(a.displayName, b.displayName); break;
        case COLUMN_PATH: c = NaturalCompare(a.path, b.path); break;
        case COLUMN_TYPE: c = NaturalCompare(a.type, b.type); break;
        case COLUMN_MODIFIED: c = Sign(a.modified, b.modified); break;
        case COLUMN_SIZE: c = Sign(a.size, b.size); break;
        default: return 0;
    }
    return state->ascending ? c : -c;
}
