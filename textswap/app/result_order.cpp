#include "result_order.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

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

void AppendNaturalKey(const std::wstring& text, std::wstring& key) {
    // A run of digits becomes a digit, its length without leading zeros and those digits: a
    // digit against any other unit orders as the run's first digit would (no folded unit is a
    // digit), and two runs order by length, then digit by digit.
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsDigit(text[i])) {
            key.push_back(Folded(text[i]));
            ++i;
            continue;
        }
        while (i < text.size() && text[i] == L'0') ++i;
        std::size_t end = i;
        while (end < text.size() && IsDigit(text[end])) ++end;
        key.push_back(L'0');
        key.push_back(static_cast<wchar_t>(end - i));
        key.append(text, i, end - i);
        i = end;
    }
}

std::wstring NaturalKey(const std::wstring& text) {
    std::wstring key;
    AppendNaturalKey(text, key);
    return key;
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

namespace {

std::vector<int> Unsorted(std::size_t count) {
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Rows that compare equal keep their order in both directions, as a stable sort leaves them.
std::vector<int> OrderByNumbers(const std::vector<ResultRow>& rows, bool ascending, std::uint64_t ResultRow::*field) {
    std::vector<std::pair<std::uint64_t, int>> keyed;
    keyed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keyed.emplace_back(rows[i].*field, static_cast<int>(i));
    std::sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        if (a.first != b.first) return ascending ? a.first < b.first : a.first > b.first;
        return a.second < b.second;
    });
    std::vector<int> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

// Natural keys of many texts (paths share long beginnings) sort fast when they sit in one
// buffer, their shared beginning is skipped, and the next units are packed into numbers that
// most comparisons settle alone; only rows whose packed units agree compare the rest.
constexpr std::size_t kPackedUnits = 6;  // 21 bits each, three to a 64-bit word
constexpr std::uint64_t kUnitLimit = (1u << 21) - 1;

struct KeyedRow {
    std::uint64_t head[2] = {0, 0};
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    int index = 0;
};

std::vector<int> OrderByTexts(const std::vector<ResultRow>& rows, bool ascending, std::wstring ResultRow::*field) {
    std::size_t textUnits = 0;
    for (const ResultRow& row : rows) textUnits += (row.*field).size();
    std::wstring units;
    units.reserve(textUnits + textUnits / 2 + 16);  // a run of digits gains two units
    std::vector<KeyedRow> keyed(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keyed[i].offset = static_cast<std::uint32_t>(units.size());
        AppendNaturalKey(rows[i].*field, units);
        keyed[i].length = static_cast<std::uint32_t>(units.size()) - keyed[i].offset;
        keyed[i].index = static_cast<int>(i);
    }
    auto keyOf = [&units](const KeyedRow& row) { return std::wstring_view(units).substr(row.offset, row.length); };
    // Every key begins with the first key's first `shared` units.
    std::size_t shared = keyed.empty() ? 0 : keyed[0].length;
    for (const KeyedRow& row : keyed) {
        const std::wstring_view key = keyOf(row);
        const std::wstring_view first = keyOf(keyed[0]);
        std::size_t same = 0;
        while (same < shared && same < key.size() && key[same] == first[same]) ++same;
        shared = same;
    }
    // A unit is packed as unit + 1, the end of a key as 0; a unit out of range packs nothing.
    bool packed = true;
    for (KeyedRow& row : keyed) {
        const std::wstring_view key = keyOf(row);
        for (std::size_t k = 0; k < kPackedUnits && packed; ++k) {
            std::uint64_t unit = 0;
            if (shared + k < key.size()) {
                const auto value = static_cast<std::int64_t>(key[shared + k]);
                if (value < 0 || static_cast<std::uint64_t>(value) >= kUnitLimit) packed = false;
                unit = static_cast<std::uint64_t>(value) + 1;
            }
            row.head[k / 3] |= unit << (21 * (2 - k % 3));
        }
    }
    const std::size_t settled = packed ? shared + kPackedUnits : shared;
    if (!packed)
        for (KeyedRow& row : keyed) row.head[0] = row.head[1] = 0;
    std::sort(keyed.begin(), keyed.end(), [&](const KeyedRow& a, const KeyedRow& b) {
        if (a.head[0] != b.head[0]) return ascending ? a.head[0] < b.head[0] : a.head[0] > b.head[0];
        if (a.head[1] != b.head[1]) return ascending ? a.head[1] < b.head[1] : a.head[1] > b.head[1];
        const std::wstring_view x = keyOf(a);
        const std::wstring_view y = keyOf(b);
        const int c = x.substr(std::min(settled, x.size())).compare(y.substr(std::min(settled, y.size())));
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.index < b.index;
    });
    std::vector<int> order;
    order.reserve(keyed.size());
    for (const KeyedRow& row : keyed) order.push_back(row.index);
    return order;
}

}  // namespace

std::vector<int> SortedRowOrder(const std::vector<ResultRow>& rows, const SortState& state) {
    switch (state.column) {
        case COLUMN_NAME: return OrderByTexts(rows, state.ascending, &ResultRow::displayName);
        case COLUMN_PATH: return OrderByTexts(rows, state.ascending, &ResultRow::path);
        case COLUMN_TYPE: return OrderByTexts(rows, state.ascending, &ResultRow::type);
        case COLUMN_MODIFIED: return OrderByNumbers(rows, state.ascending, &ResultRow::modified);
        case COLUMN_SIZE: return OrderByNumbers(rows, state.ascending, &ResultRow::size);
        default: return Unsorted(rows.size());
    }
}
