/*
 * Implements the base handler's shared text rules. PrepareTexts turns the caller's texts into the
 * form each document type matches against: UTF-16 only for .xls, XML-escaped before conversion for
 * .xlsx, and UTF-8 for every type except .xls. Match and ReplaceUnits then apply one literal
 * algorithm to either UTF-16 units or bytes. SetFlags must come before SetSearchText or
 * SetReplaceTexts, because the search text is folded at preparation only when the search is
 * case-insensitive. The four document operations only refuse here, with a count of 0.
 */
#include "doc_handler.h"

#include <algorithm>
#include <cstring>

#include "text_convert.h"

namespace docbridge {

namespace {

// Leftmost occurrence of pattern in text at or after `from`, or npos. The pattern is not
// empty. Folded comparison folds both sides.
template <class Unit>
size_t FindUnits(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern,
                 size_t from, bool caseSensitive) {
  // A folded search tries each start from `from` up to text.size() - pattern.size(). Example: text
  // "ABcD" with pattern "bc" gives last = 2; i = 0 fails on 'a', and i = 1 matches both units, so
  // it returns 1.
  if (caseSensitive) return text.find(pattern, from);
  // Without this check, the subtraction on the next lines would wrap below zero.
  if (pattern.size() > text.size()) return std::basic_string_view<Unit>::npos;
  const Unit first = FoldAscii(pattern[0]);
  const size_t last = text.size() - pattern.size();
  for (size_t i = from; i <= last; ++i) {
    if (FoldAscii(text[i]) != first) continue;
    size_t k = 1;
    while (k < pattern.size() && FoldAscii(text[i + k]) == FoldAscii(pattern[k])) ++k;
    if (k == pattern.size()) return i;
  }
  return std::basic_string_view<Unit>::npos;
}

template <class Unit>
bool EqualUnits(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b,
                bool caseSensitive) {
  // Texts of different lengths never match, even when folded.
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
  // In whole-text mode, an empty pattern matches only an empty text.
  if (wholeText) return EqualUnits(text, pattern, caseSensitive);
  // In substring mode, an empty pattern never matches.
  if (pattern.empty()) return false;
  return FindUnits(text, pattern, 0, caseSensitive) != std::basic_string_view<Unit>::npos;
}

template <class Unit>
CReplaceResult<std::basic_string<Unit>> ReplaceUnits(std::basic_string_view<Unit> text,
                                                     std::basic_string_view<Unit> pattern,
                                                     std::basic_string_view<Unit> replacement,
                                                     bool caseSensitive, bool wholeText) {
  CReplaceResult<std::basic_string<Unit>> result;
  if (wholeText) {
    // A whole-text replacement needs a non-empty text equal to the pattern and counts 1; any other
    // text is copied unchanged with a count of 0.
    if (text.size() == pattern.size() && !text.empty() &&
        EqualUnits(text, pattern, caseSensitive)) {
      result.count = 1;
      result.text.assign(replacement);
    } else {
      result.text.assign(text);
    }
    return result;
  }
  // An empty pattern is refused here, because FindUnits reads pattern[0] and the loop below would
  // never advance.
  if (text.empty() || pattern.empty()) {
    result.text.assign(text);
    return result;
  }
  size_t pos = 0;
  while (true) {
    size_t hit = FindUnits(text, pattern, pos, caseSensitive);
    if (hit == std::basic_string_view<Unit>::npos) {
      result.text.append(text.substr(pos));
      break;
    }
    result.text.append(text.substr(pos, hit - pos));
    result.text.append(replacement);
    ++result.count;
    // Scanning resumes after the hit, so matches never overlap. Example: "aaaa" with pattern "aa"
    // and replacement "b" gives "bb" with a count of 2.
    pos = hit + pattern.size();
  }
  return result;
}

}  // namespace

CDocHandler::CDocHandler(int docType) : docType_(docType) {}

bool CDocHandler::Search(const DocumentPath&, const char16_t*, int, int* outCount) {
  *outCount = 0;
  return false;
}

bool CDocHandler::Replace(const DocumentPath&, const char16_t*, const char16_t*,
                          const char16_t*, int, int* outCount) {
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

void CDocHandler::SetFlags(int flags) {
  // Only the two flag bits are read; any other bits are ignored.
  caseSensitive_ = (flags & PLUGIN_FLAG_CASE_SENSITIVE) != 0;
  wholeText_ = (flags & PLUGIN_FLAG_WHOLE_TEXT) != 0;
}

void CDocHandler::ClearTexts() {
  caseSensitive_ = false;
  wholeText_ = false;
  searchW_.clear();
  replaceW_.clear();
  searchUtf8_.clear();
  replaceUtf8_.clear();
}

// Only one path form is kept at a time; setting one clears the other.
void CDocHandler::SetPathUtf16(const std::u16string& path) {
  filePathW_ = path;
  filePathUtf8_.clear();
}

void CDocHandler::SetPathUtf8(const std::string& path) {
  filePathUtf8_ = path;
  filePathW_.clear();
}

void CDocHandler::SetSearchText(const char16_t* searchText) {
  PrepareTexts(searchText, nullptr, false);
}

void CDocHandler::SetReplaceTexts(const char16_t* searchText, const char16_t* replaceText) {
  PrepareTexts(searchText, replaceText, true);
}

void CDocHandler::PrepareTexts(const char16_t* searchText, const char16_t* replaceText,
                               bool withReplace) {
  // All four texts are cleared first, so a null argument or an early return leaves nothing behind
  // from an earlier call.
  searchW_.clear();
  replaceW_.clear();
  searchUtf8_.clear();
  replaceUtf8_.clear();
  if (searchText) searchW_.assign(searchText, Utf16Length(searchText));
  // Only the search text is folded; the replacement keeps the case the caller typed.
  if (!caseSensitive_) {
    std::transform(searchW_.begin(), searchW_.end(), searchW_.begin(), FoldAscii<char16_t>);
  }
  if (withReplace && replaceText) replaceW_.assign(replaceText, Utf16Length(replaceText));
  // For .xls the UTF-8 texts stay empty, and only the UTF-16 forms are prepared.
  if (docType_ == DOC_XLS) return;
  if (docType_ == DOC_XLSX) {
    // For .xlsx the texts are escaped after folding, so they compare against the escaped form the
    // text takes in the XML bytes.
    searchW_ = XmlEscape(searchW_);
    if (withReplace) replaceW_ = XmlEscape(replaceW_);
  }
  // The UTF-8 form is taken from the folded and, for .xlsx, escaped UTF-16 text.
  searchUtf8_ = Utf16ToUtf8(searchW_);
  if (withReplace) replaceUtf8_ = Utf16ToUtf8(replaceW_);
}

bool CDocHandler::MatchText(const char16_t* text, size_t length) const {
  // A null text counts as empty, and `length` is ignored for it.
  return Match(std::u16string_view(text, text ? length : 0), std::u16string_view(searchW_),
               caseSensitive_, wholeText_);
}

bool CDocHandler::MatchBytes(const char* text, size_t length) const {
  return Match(std::string_view(text, text ? length : 0), std::string_view(searchUtf8_),
               caseSensitive_, wholeText_);
}

CReplaceResult<std::u16string> CDocHandler::ReplaceText(const char16_t* text,
                                                        size_t length) const {
  // Uses the prepared UTF-16 texts, which were never escaped, since escaping applies only to .xlsx
  // and they hold .xls-style units.
  return ReplaceUnits(std::u16string_view(text, text ? length : 0), std::u16string_view(searchW_),
                      std::u16string_view(replaceW_), caseSensitive_, wholeText_);
}

CReplaceResult<std::string> CDocHandler::ReplaceBytes(const char* text, size_t length) const {
  return ReplaceUnits(std::string_view(text, text ? length : 0), std::string_view(searchUtf8_),
                      std::string_view(replaceUtf8_), caseSensitive_, wholeText_);
}

}  // namespace docbridge
