// The thirty variable pages of varsift's main window: which header button, lists and names
// each page has, and the names of one page for the results of a search. Pure functions on
// plain values, tested without a window; the main-window driver fills its lists from them.
// Any thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "var_hits.h"

enum class VarPageKind {
    Range,    // used and unused names of a number range
    Display,  // the distinct matched texts of one variable name
    Empty,
};

struct VarPage {
    const char* header;      // header button, "radio_tab_g"
    const char* unusedList;  // null on display pages and the empty page
    const char* usedList;    // null on the empty page
    VarPageKind kind;
    const char* displayVar;  // display pages: the hits' variable name ("N$", "HUMAN"...)
};

inline constexpr int kVarPageCount = 30;
inline constexpr int kIntsPage = 15;
inline constexpr int kOnlineInputPage = 19;
inline constexpr int kFirstDisplayPage = 20;
inline constexpr int kLastDisplayPage = 24;
inline constexpr int kEmptyPage = 29;

// The pages in tab order.
extern const std::array<VarPage, kVarPageCount> kVarPages;

// Page tab's names for the numbers rangeMin .. rangeEnd - 1 in the page's order (tab 0 letter
// by letter; tab 19 every Integer before every String; tab 15 always INTS 0 .. INTS 29).
// Empty for display pages and the empty page.
std::vector<std::string> RangePageNames(int tab, int rangeMin, int rangeEnd);

// What a page's lists show; every list ends with one empty item.
struct PageLists {
    std::vector<std::wstring> unused;  // empty (no item at all) on display pages
    std::vector<std::wstring> used;
};

// A range page: each name into used when hits holds it, else into unused.
PageLists BuildRangePage(int tab, int rangeMin, int rangeEnd, const HitMap& hits);

// A display page: the distinct matched texts of the hits, in natural order, and the hits by
// matched text. hits may be null (no hit of the page's variable).
struct DisplayPage {
    std::vector<std::wstring> names;  // ends with the empty item
    DisplayMap map;
};
DisplayPage BuildDisplayPage(const std::vector<varsift::VarHit>* hits);

// The shell's natural order: digit runs compared by value, letters without case. < 0, 0, > 0.
int NaturalCompare(const std::wstring& a, const std::wstring& b);
