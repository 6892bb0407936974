/*
 * Describes the thirty variable pages and builds what their lists show from a search's hits.
 * kVarPages maps each tab index to its header, lists and kind; RangePageNames generates a range
 * page's candidate names, which BuildRangePage splits into used and unused by the hit map.
 * BuildDisplayPage groups a display variable's hits by decoded matched text and orders the texts
 * with NaturalCompare. Every list ends with one empty item that the window's handlers skip.
 */
#include "var_tabs.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "foundation/conversions.h"

using namespace foundation;
using namespace varsift;

// The array index is the tab index: kIntsPage, kOnlineInputPage, the display tabs 20 to 24,
// kEmptyPage and the tab numbers tested in RangePageNames all depend on this order.
const std::array<VarPage, kVarPageCount> kVarPages = {{
    {"radio_tab_searchresult", "lb_var_nouse", "lb_var_use", VarPageKind::Range, nullptr},
    {"radio_tab_g", "lb_var_nouse_g", "lb_var_use_g", VarPageKind::Range, nullptr},
    {"radio_tab_a", "lb_var_nouse_a", "lb_var_use_a", VarPageKind::Range, nullptr},
    {"radio_tab_i", "lb_var_nouse_i", "lb_var_use_i", VarPageKind::Range, nullptr},
    {"radio_tab_h", "lb_var_nouse_h", "lb_var_use_h", VarPageKind::Range, nullptr},
    {"radio_tab_m", "lb_var_nouse_m", "lb_var_use_m", VarPageKind::Range, nullptr},
    {"radio_tab_n", "lb_var_nouse_n", "lb_var_use_n", VarPageKind::Range, nullptr},
    {"radio_tab_d", "lb_var_nouse_d", "lb_var_use_d", VarPageKind::Range, nullptr},
    {"radio_tab_p", "lb_var_nouse_p", "lb_var_use_p", VarPageKind::Range, nullptr},
    {"radio_tab_s", "lb_var_nouse_s", "lb_var_use_s", VarPageKind::Range, nullptr},
    {"radio_tab_u", "lb_var_nouse_u", "lb_var_use_u", VarPageKind::Range, nullptr},
    {"radio_tab_t", "lb_var_nouse_t", "lb_var_use_t", VarPageKind::Range, nullptr},
    {"radio_tab_j", "lb_var_nouse_j", "lb_var_use_j", VarPageKind::Range, nullptr},
    {"radio_tab_z", "lb_var_nouse_z", "lb_var_use_z", VarPageKind::Range, nullptr},
    {"radio_tab_b", "lb_var_nouse_b", "lb_var_use_b", VarPageKind::Range, nullptr},
    {"radio_tab_ints", "lb_var_nouse_ints", "lb_var_use_ints", VarPageKind::Range, nullptr},
    {"radio_tab_sign", "lb_var_nouse_sign", "lb_var_use_sign", VarPageKind::Range, nullptr},
    {"radio_tab_timer", "lb_var_nouse_timer", "lb_var_use_timer", VarPageKind::Range, nullptr},
    {"radio_tab_modefunc", "lb_var_nouse_func", "lb_var_use_func", VarPageKind::Range, nullptr},
    {"radio_tab_onlineput", "lb_var_nouse_onlineput", "lb_var_use_onlineput", VarPageKind::Range, nullptr},
    {"radio_tab_ns", nullptr, "lb_var_use_ns", VarPageKind::Display, "N$"},
    {"radio_tab_ss", nullptr, "lb_var_use_ss", VarPageKind::Display, "S$"},
    {"radio_tab_human", nullptr, "lb_var_use_human", VarPageKind::Display, "HUMAN"},
    {"radio_tab_global", nullptr, "lb_var_use_global", VarPageKind::Display, "GLOBAL"},
    {"radio_tab_guild", nullptr, "lb_var_use_guild", VarPageKind::Display, "GUILD"},
    {"radio_tab_cmd", "lb_var_nouse_cmd", "lb_var_use_cmd", VarPageKind::Range, nullptr},
    {"radio_tab_button", "lb_var_nouse_button", "lb_var_use_button", VarPageKind::Range, nullptr},
    {"radio_tab_seticon", "lb_var_nouse_seticon", "lb_var_use_seticon", VarPageKind::Range, nullptr},
    {"radio_tab_buff", "lb_var_nouse_buff", "lb_var_use_buff", VarPageKind::Range, nullptr},
    {"radio_tab_nullresult", nullptr, nullptr, VarPageKind::Empty, nullptr},
}};

namespace {

// Tab n from 1 to 14 uses letter n - 1, so tab 1 gives G and tab 14 gives B, matching the header
// order above; tab 0 uses every letter.
constexpr char kSearchResultLetters[] = "GAIHMNDPSUTJZB";
constexpr int kIntsSlots = 30;

void AppendNumbered(std::vector<std::string>& names, const char* prefix, const char* suffix, int from, int to) {
    // Half-open range; from >= to adds nothing. Prefix "[@OnTimer", suffix "]" and 3 to 5 give
    // "[@OnTimer3]" and "[@OnTimer4]".
    for (int n = from; n < to; ++n) names.push_back(prefix + std::to_string(n) + suffix);
}

// Page names are ASCII, so each byte becomes one unit of the same value.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

std::vector<std::string> RangePageNames(int tab, int rangeMin, int rangeEnd) {
    std::vector<std::string> names;
    if (tab < 0 || tab >= kVarPageCount || kVarPages[tab].kind != VarPageKind::Range) return names;
    if (tab == 0) {
        // Range width times the 14 letters, e.g. 0 to 100 reserves 1400; max keeps a reversed
        // range at zero.
        names.reserve(static_cast<std::size_t>(std::max(0, rangeEnd - rangeMin)) * (sizeof kSearchResultLetters - 1));
        for (const char* letter = kSearchResultLetters; *letter; ++letter) {
            // A one-letter C string: the letter and its terminating NUL.
            const char prefix[2] = {*letter, 0};
            AppendNumbered(names, prefix, "", rangeMin, rangeEnd);
        }
    } else if (tab <= 14) {
        const char prefix[2] = {kSearchResultLetters[tab - 1], 0};
        AppendNumbered(names, prefix, "", rangeMin, rangeEnd);
    } else if (tab == kIntsPage) {
        // The range arguments do not apply here; the slot count is fixed.
        AppendNumbered(names, "INTS ", "", 0, kIntsSlots);
    } else if (tab == 16) {
        AppendNumbered(names, "[", "]", rangeMin, rangeEnd);
    } else if (tab == 17) {
        AppendNumbered(names, "[@OnTimer", "]", rangeMin, rangeEnd);
    } else if (tab == 18) {
        AppendNumbered(names, "[@StdModeFunc", "]", rangeMin, rangeEnd);
    } else if (tab == kOnlineInputPage) {
        AppendNumbered(names, "Integer", "", rangeMin, rangeEnd);
        AppendNumbered(names, "String", "", rangeMin, rangeEnd);
    } else if (tab == 25) {
        AppendNumbered(names, "[@UserCmd", "]", rangeMin, rangeEnd);
    } else if (tab == 26) {
        AppendNumbered(names, "AddButton ", "", rangeMin, rangeEnd);
    } else if (tab == 27) {
        AppendNumbered(names, "SetIcon ", "", rangeMin, rangeEnd);
    } else if (tab == 28) {
        AppendNumbered(names, "SetClientBuff ", "", rangeMin, rangeEnd);
    }
    return names;
}

PageLists BuildRangePage(int tab, int rangeMin, int rangeEnd, const HitMap& hits) {
    PageLists lists;
    // Exact, case-sensitive match against the hit map's narrow keys.
    for (const std::string& name : RangePageNames(tab, rangeMin, rangeEnd)) {
        (hits.count(name) ? lists.used : lists.unused).push_back(Widen(name));
    }
    lists.unused.emplace_back();
    lists.used.emplace_back();
    return lists;
}

DisplayPage BuildDisplayPage(const std::vector<VarHit>* hits) {
    DisplayPage page;
    if (hits) {
        // Each distinct matched text is decoded once; a busy page has tens of thousands of hits
        // over a few hundred texts.
        std::unordered_map<std::string, std::vector<VarHit>*> byMatch;
        for (const VarHit& hit : *hits) {
            std::vector<VarHit>*& list = byMatch[hit.matchText];
            if (!list) {
                std::wstring text = AnsiToWide(hit.matchText);
                // try_emplace keeps an existing entry, so two raw texts that decode to the same
                // wide text share one entry and one name.
                auto [entry, added] = page.map.try_emplace(text);
                if (added) page.names.push_back(std::move(text));
                // Pointers to unordered_map values stay valid across rehashes, so the cached
                // pointer serves every later hit with the same raw text.
                list = &entry->second;
            }
            list->push_back(hit);
        }
        // Stable, so texts that compare equal, such as "ab" and "AB", keep their first-seen order.
        std::stable_sort(page.names.begin(), page.names.end(),
                         [](const std::wstring& a, const std::wstring& b) { return NaturalCompare(a, b) < 0; });
    }
    // Added even when there are no hits, so the list always has the empty item.
    page.names.emplace_back();
    return page;
}

// Digit runs compare by value, other units by towlower. "N9" against "N10": run lengths 1 and 2
// give -1; "a007" and "a7" compare equal, since leading zeros are skipped.
int NaturalCompare(const std::wstring& a, const std::wstring& b) {
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && isDigit(a[ie])) ++ie;
            while (je < b.size() && isDigit(b[je])) ++je;
            // The loops below skip leading zeros but keep each run's last digit, so "000" compares
            // as "0".
            std::size_t is = i, js = j;
            while (is + 1 < ie && a[is] == L'0') ++is;
            while (js + 1 < je && b[js] == L'0') ++js;
            // More significant digits mean a larger value; equal lengths compare digit by digit.
            if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
            // Equal-length runs without leading zeros order by value when compared as text.
            const int c = a.compare(is, ie - is, b, js, je - js);
            if (c != 0) return c < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const wchar_t ca = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(a[i])));
        const wchar_t cb = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(b[j])));
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // A string that is a prefix of the other comes first: "ab" < "abc".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}
