/*
 * Holds the state that the format handlers share for one call: the document path in either UTF-8
 * or UTF-16 form, the case and whole-text flags, and the search and replace texts, each kept as
 * UTF-16 and as UTF-8 bytes. A handler sets the flags before the texts, because PrepareTexts folds
 * the search text only when the search is not case sensitive. Matching and replacing go through
 * the templates here, which work the same way on bytes and on UTF-16 units. The base versions of
 * the four operations report no hit.
 */
#include "docbridge/doc_handler.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "docbridge/byte_block.h"
#include "platform/process.h"
#include "docbridge/text_convert.h"
#include "docbridge/zip_entry.h"

namespace docbridge {

namespace {

// Leftmost exact occurrence of a non-empty pattern at or after `from`, or npos.
size_t FindExact(std::string_view text, std::string_view pattern, size_t from) {
  // memmem must not see the null data of an empty text.
  if (from > text.size() || text.size() - from < pattern.size()) return std::string_view::npos;
  // The hit pointer is turned back into an index from the start of the text, not from `from`.
  const void* hit = memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
             : std::string_view::npos;
}

size_t FindExact(std::u16string_view text, std::u16string_view pattern, size_t from) {
  return text.find(pattern, from);
}

// Leftmost occurrence of pattern in text at or after `from`, or npos. The pattern is not
// empty. Folded comparison folds both sides.
template <class Unit>
size_t FindUnits(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern,
                 size_t from, bool caseSensitive) {
  constexpr size_t npos = std::basic_string_view<Unit>::npos;
  if (caseSensitive) return FindExact(text, pattern, from);
  // The checks run in this order so that the subtraction cannot wrap below zero when the pattern
  // is longer than the text.
  if (pattern.size() > text.size() || from > text.size() - pattern.size()) return npos;
  const size_t last = text.size() - pattern.size();
  // A unit that is no ASCII letter matches only itself, folded or not, so it can be looked for
  // exactly, which the library does far faster than a folded loop; each place it is found is
  // then checked whole.
  auto isLetter = [](Unit u) { return FoldAscii(u) >= Unit('a') && FoldAscii(u) <= Unit('z'); };
  // anchor stops at the first pattern unit that is not a letter. For "ab.c" it is 2, and each
  // exact hit of '.' at position p is then checked as a whole match starting at p - 2.
  size_t anchor = 0;
  while (anchor < pattern.size() && isLetter(pattern[anchor])) ++anchor;
  auto matchesAt = [&](size_t i) {
    for (size_t k = 0; k < pattern.size(); ++k) {
      if (FoldAscii(text[i + k]) != FoldAscii(pattern[k])) return false;
    }
    return true;
  };
  if (anchor < pattern.size()) {
    const std::basic_string_view<Unit> unit = pattern.substr(anchor, 1);
    // Searching from from + anchor keeps every candidate start at or after `from`, and at - anchor
    // <= last keeps the whole pattern inside the text.
    for (size_t at = FindExact(text, unit, from + anchor); at != npos && at - anchor <= last;
         at = FindExact(text, unit, at + 1)) {
      if (matchesAt(at - anchor)) return at - anchor;
    }
    return npos;
  }
  // Every unit is a letter, so each start from `from` to last is tried, with a cheap test of the
  // first unit before the full check.
  const Unit first = FoldAscii(pattern[0]);
  for (size_t i = from; i <= last; ++i) {
    if (FoldAscii(text[i]) == first && matchesAt(i)) return i;
  }
  return npos;
}

template <class Unit>
bool EqualUnits(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b,
                bool caseSensitive) {
  if (a.size() != b.size()) return false;
  if (caseSensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

template <class Unit>
bool Match(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern,
           bool caseSensitive, bool wholeText) {
  if (text.size() < pattern.size()) return false;
  // Whole-text matching needs equal lengths, so here an empty pattern matches only an empty text.
  if (wholeText) return EqualUnits(text, pattern, caseSensitive);
  // Outside whole-text mode an empty pattern never matches, because FindUnits needs a non-empty
  // one.
  if (pattern.empty()) return false;
  return FindUnits(text, pattern, 0, caseSensitive) != std::basic_string_view<Unit>::npos;
}

// Appends the text with every occurrence (or the whole text) replaced to *out and returns the
// number of replacements; a text without one is appended unchanged.
template <class Unit, class Out>
int AppendReplaced(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern,
                   std::basic_string_view<Unit> replacement, bool caseSensitive, bool wholeText,
                   Out* out) {
  if (wholeText) {
    // An empty text is never replaced as a whole, even when the pattern is empty too.
    if (text.size() == pattern.size() && !text.empty() &&
        EqualUnits(text, pattern, caseSensitive)) {
      out->append(replacement);
      return 1;
    }
    out->append(text);
    return 0;
  }
  if (text.empty() || pattern.empty()) {
    out->append(text);
    return 0;
  }
  int count = 0;
  size_t pos = 0;
  while (true) {
    size_t hit = FindUnits(text, pattern, pos, caseSensitive);
    if (hit == std::basic_string_view<Unit>::npos) {
      out->append(text.substr(pos));
      return count;
    }
    out->append(text.substr(pos, hit - pos));
    out->append(replacement);
    ++count;
    // The search resumes after the replaced span, so hits never overlap: "aaa" with pattern "aa"
    // gives one replacement and keeps the last "a".
    pos = hit + pattern.size();
  }
}

template <class Unit>
CReplaceResult<std::basic_string<Unit>> ReplaceUnits(std::basic_string_view<Unit> text,
                                                     std::basic_string_view<Unit> pattern,
                                                     std::basic_string_view<Unit> replacement,
                                                     bool caseSensitive, bool wholeText) {
  CReplaceResult<std::basic_string<Unit>> result;
  result.count = AppendReplaced(text, pattern, replacement, caseSensitive, wholeText, &result.text);
  return result;
}

}  // namespace

CDocHandler::CDocHandler(int docType) : docType_(docType) {}

// A type that does not override one of the four operations answers it with a zero count and false.
bool CDocHandler::Search(const DocumentPath&, const char16_t*, int, int* outCount) {
  *outCount = 0;
  return false;
}

bool CDocHandler::Replace(const DocumentPath&, const char16_t*, const char16_t*, const char16_t*,
                          int, int* outCount) {
  *outCount = 0;
  return false;
}

bool CDocHandler::SearchVar(const DocumentPath&, int* outCount, SearchVarCallback, void*) {
  *outCount = 0;
  return false;
}

bool CDocHandler::ReplaceVar(const DocumentPath&, const char16_t*, int* outCount,
                             ReplaceVarCallback, void*) {
  *outCount = 0;
  return false;
}

// The limit is a quarter of the available physical memory, capped by the zip layer's entry cap.
// With 8 GiB available it is 2 GiB unless the cap is lower. A nonzero availableMemory_ is used
// instead of asking the platform.
uint64_t CDocHandler::PartSizeLimit() const {
  const uint64_t available =
      availableMemory_ != 0 ? availableMemory_ : platform::AvailablePhysicalMemory();
  // Without a figure only the zip layer's own cap holds.
  if (available == 0) return kZipMaxEntrySize;
  return std::min(available / 4, kZipMaxEntrySize);
}

void CDocHandler::SetFlags(int flags) {
  caseSensitive_ = (flags & PLUGIN_FLAG_CASE_SENSITIVE) != 0;
  wholeText_ = (flags & PLUGIN_FLAG_WHOLE_TEXT) != 0;
}

// Also resets both flags, so a later call is case insensitive and not whole-text unless it sets
// them again.
void CDocHandler::ClearTexts() {
  caseSensitive_ = false;
  wholeText_ = false;
  searchW_.clear();
  replaceW_.clear();
  searchUtf8_.clear();
  replaceUtf8_.clear();
}

// Only one path form is kept at a time; clearing the other stops a form left from an earlier call
// from being read for this document.
void CDocHandler::SetPathUtf16(const std::u16string& path) {
  filePathW_ = path;
  filePathUtf8_.clear();
}

void CDocHandler::SetPathUtf8(const std::string& path) {
  filePathUtf8_ = path;
  filePathW_.clear();
}

void CDocHandler::BeginUtf8Call(const DocumentPath& path, int flags, const char16_t* searchText,
                                const char16_t* replaceText, bool withReplace) {
  // SetFlags runs before PrepareTexts because the folding of the search text depends on the case
  // flag.
  SetPathUtf8(path.utf8);
  SetFlags(flags);
  PrepareTexts(searchText, replaceText, withReplace);
  count_ = 0;
}

void CDocHandler::SetSearchText(const char16_t* searchText) {
  PrepareTexts(searchText, nullptr, false);
}

void CDocHandler::SetReplaceTexts(const char16_t* searchText, const char16_t* replaceText) {
  PrepareTexts(searchText, replaceText, true);
}

void CDocHandler::PrepareTexts(const char16_t* searchText, const char16_t* replaceText,
                               bool withReplace) {
  // Every form is cleared first, so a null text or a search-only call leaves empty texts rather
  // than those of an earlier call.
  searchW_.clear();
  replaceW_.clear();
  searchUtf8_.clear();
  replaceUtf8_.clear();
  if (searchText) searchW_.assign(searchText, Utf16Length(searchText));
  // Only the pattern is folded here; FindUnits and EqualUnits fold both sides again when they
  // compare.
  if (!caseSensitive_) {
    std::transform(searchW_.begin(), searchW_.end(), searchW_.begin(), FoldAscii<char16_t>);
  }
  if (withReplace && replaceText) replaceW_.assign(replaceText, Utf16Length(replaceText));
  // The .xls path compares UTF-16 text directly, so its texts stay unescaped and no UTF-8 forms
  // are made.
  if (docType_ == DOC_XLS) return;
  // For .xlsx both texts are XML-escaped before their UTF-8 forms are built, so an ampersand in
  // the search text is looked for as "&amp;".
  if (docType_ == DOC_XLSX) {
    searchW_ = XmlEscape(searchW_);
    if (withReplace) replaceW_ = XmlEscape(replaceW_);
  }
  searchUtf8_ = Utf16ToUtf8(searchW_);
  if (withReplace) replaceUtf8_ = Utf16ToUtf8(replaceW_);
}

bool CDocHandler::MatchText(const char16_t* text, size_t length) const {
  // A null text counts as empty, whatever length is passed.
  return Match(std::u16string_view(text, text ? length : 0), std::u16string_view(searchW_),
               caseSensitive_, wholeText_);
}

bool CDocHandler::MatchBytes(const char* text, size_t length) const {
  return Match(std::string_view(text, text ? length : 0), std::string_view(searchUtf8_),
               caseSensitive_, wholeText_);
}

CReplaceResult<std::u16string> CDocHandler::ReplaceText(const char16_t* text, size_t length) const {
  return ReplaceUnits(std::u16string_view(text, text ? length : 0), std::u16string_view(searchW_),
                      std::u16string_view(replaceW_), caseSensitive_, wholeText_);
}

CReplaceResult<std::string> CDocHandler::ReplaceBytes(const char* text, size_t length) const {
  return ReplaceUnits(std::string_view(text, text ? length : 0), std::string_view(searchUtf8_),
                      std::string_view(replaceUtf8_), caseSensitive_, wholeText_);
}

int CDocHandler::AppendReplacedBytes(const char* text, size_t length, ByteBlock* out) const {
  return AppendReplaced(std::string_view(text, text ? length : 0), std::string_view(searchUtf8_),
                        std::string_view(replaceUtf8_), caseSensitive_, wholeText_, out);
}

size_t CDocHandler::FindBytes(std::string_view text, size_t from) const {
  // An empty search text finds nothing, because FindUnits requires a non-empty pattern.
  if (searchUtf8_.empty()) return std::string_view::npos;
  return FindUnits(text, std::string_view(searchUtf8_), from, caseSensitive_);
}

}  // namespace docbridge
