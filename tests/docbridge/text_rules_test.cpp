// The text rules every handler shares: preparation, matching and replacing, on UTF-16 units
// and on UTF-8 bytes.
#include <gtest/gtest.h>

#include "docbridge/doc_handler.h"
#include "docbridge/text_convert.h"
#include "test_support.h"

namespace docbridge {
namespace {

using docbridge_test::kCase;
using docbridge_test::kWhole;

// One case run on both text paths: pattern, searched text, flags given to SetFlags, and whether a
// match is expected.
struct MatchCase {
  const char16_t* pattern;
  const char16_t* text;
  int flags;
  bool expected;
};

class MatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, TextAndBytesAgree) {
  const MatchCase& c = GetParam();
  // Each case runs once per document type, so the UTF-16 path (MatchText, for DOC_XLS) and the
  // UTF-8 path (MatchBytes, for DOC_DOCX) must give the same answer.
  for (int docType : {DOC_XLS, DOC_DOCX}) {
    CDocHandler handler(docType);
    handler.SetFlags(c.flags);
    // Flags are set before the texts, the order every test here keeps; without kCase the prepared
    // pattern is lower-cased, as TextPreparation shows.
    handler.SetSearchText(c.pattern);
    std::u16string text(c.text);
    std::string bytes = Utf16ToUtf8(text);
    if (docType == DOC_XLS) {
      EXPECT_EQ(handler.MatchText(text.data(), text.size()), c.expected);
    } else {
      EXPECT_EQ(handler.MatchBytes(bytes.data(), bytes.size()), c.expected);
    }
  }
}

// Without kCase only ASCII letters fold, so Ä does not find ä. kWhole needs the whole text equal,
// so an extra letter or a leading space fails. An empty pattern matches only an empty text under
// kWhole.
INSTANTIATE_TEST_SUITE_P(
    Rules, MatchTest,
    testing::Values(
        MatchCase{u"Hello", u"say HELLO", 0, true}, MatchCase{u"Hello", u"hello", 0, true},
        MatchCase{u"Hello", u"hello", kCase, false},
        MatchCase{u"Hello", u"Hello there", kCase, true}, MatchCase{u"Ä", u"ä", 0, false},
        MatchCase{u"ä", u"xäy", 0, true}, MatchCase{u"abc", u"ABC", kWhole, true},
        MatchCase{u"abc", u"abcd", kWhole, false}, MatchCase{u"abc", u" abc", kWhole, false},
        MatchCase{u"abc", u"ABC", kWhole | kCase, false}, MatchCase{u"", u"", kWhole, true},
        MatchCase{u"", u"", 0, false}, MatchCase{u"", u"anything", 0, false},
        MatchCase{u"long pattern", u"short", 0, false}, MatchCase{u"b", u"aaab", 0, true}));

struct ReplaceCase {
  const char16_t* pattern;
  const char16_t* replacement;
  const char16_t* text;
  int flags;
  const char16_t* expected;
  int count;
};

class ReplaceTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, TextAndBytesAgree) {
  const ReplaceCase& c = GetParam();
  CDocHandler xls(DOC_XLS);
  xls.SetFlags(c.flags);
  xls.SetReplaceTexts(c.pattern, c.replacement);
  std::u16string text(c.text);
  CReplaceResult<std::u16string> units = xls.ReplaceText(text.data(), text.size());
  EXPECT_EQ(units.text, std::u16string(c.expected));
  EXPECT_EQ(units.count, c.count);

  CDocHandler docx(DOC_DOCX);
  docx.SetFlags(c.flags);
  docx.SetReplaceTexts(c.pattern, c.replacement);
  std::string bytes = Utf16ToUtf8(text);
  CReplaceResult<std::string> replaced = docx.ReplaceBytes(bytes.data(), bytes.size());
  EXPECT_EQ(replaced.text, Utf16ToUtf8(c.expected));
  EXPECT_EQ(replaced.count, c.count);
}

// Matches are taken left to right without overlap, and inserted text is not searched again: aa in
// aaaaa is replaced at 0 and 2, giving bba with count 2. Under kWhole an empty pattern replaces
// nothing, unlike matching. Straße folds only its ASCII S, so STRASSE stays.
INSTANTIATE_TEST_SUITE_P(Rules, ReplaceTest,
                         testing::Values(ReplaceCase{u"aa", u"b", u"aaaaa", 0, u"bba", 2},
                                         ReplaceCase{u"x", u"", u"xaxbx", 0, u"ab", 3},
                                         ReplaceCase{u"x", u"", u"x", kWhole, u"", 1},
                                         ReplaceCase{u"ab", u"XY", u"aB-Ab", 0, u"XY-XY", 2},
                                         ReplaceCase{u"ab", u"XY", u"aB-Ab", kCase, u"aB-Ab", 0},
                                         ReplaceCase{u"a", u"aa", u"aba", 0, u"aabaa", 2},
                                         ReplaceCase{u"abc", u"z", u"abcd", kWhole, u"abcd", 0},
                                         ReplaceCase{u"abc", u"Zz", u"ABC", kWhole, u"Zz", 1},
                                         ReplaceCase{u"", u"z", u"", kWhole, u"", 0},
                                         ReplaceCase{u"", u"z", u"text", 0, u"text", 0},
                                         ReplaceCase{u"a", u"z", u"", 0, u"", 0},
                                         ReplaceCase{u"Straße", u"Weg", u"straße STRASSE", 0,
                                                     u"Weg STRASSE", 1}));

// For DOC_XLSX the prepared UTF-8 search is lower-cased (flags 0) and then XML-escaped, while the
// replacement keeps its case. Setting only the search text leaves the replacement empty.
TEST(TextPreparation, XlsxEscapesAfterLowerCasing) {
  CDocHandler handler(DOC_XLSX);
  handler.SetFlags(0);
  handler.SetReplaceTexts(u"A&B", u"C<D");
  EXPECT_EQ(handler.searchUtf8(), "a&amp;b");
  EXPECT_EQ(handler.replaceUtf8(), "C&lt;D");

  handler.SetSearchText(u"say \"hi\" it's");
  EXPECT_EQ(handler.searchUtf8(), "say &quot;hi&quot; it&apos;s");
  EXPECT_EQ(handler.replaceUtf8(), "");
}

// DOCX keeps the texts unescaped. XLS prepares only the UTF-16 forms, so its UTF-8 search stays
// empty.
TEST(TextPreparation, DocxAndXlsKeepTextsUnescaped) {
  CDocHandler docx(DOC_DOCX);
  docx.SetFlags(kCase);
  docx.SetReplaceTexts(u"A&B", u"<x>");
  EXPECT_EQ(docx.searchUtf8(), "A&B");
  EXPECT_EQ(docx.replaceUtf8(), "<x>");

  CDocHandler xls(DOC_XLS);
  xls.SetFlags(0);
  xls.SetReplaceTexts(u"A&B", u"Keep CASE");
  EXPECT_EQ(xls.searchW(), u"a&b");
  EXPECT_EQ(xls.replaceW(), u"Keep CASE");
  EXPECT_TRUE(xls.searchUtf8().empty());
}

// SetFlags keeps only the two flag bits: all bits set turns both on, and 4 turns both off.
// ClearTexts resets the flags as well as all four prepared texts.
TEST(TextPreparation, FlagsTakeOnlyTheirBitsAndClearTextsClearsAll) {
  CDocHandler handler(DOC_DOCX);
  handler.SetFlags(~0);
  EXPECT_TRUE(handler.caseSensitive());
  EXPECT_TRUE(handler.wholeText());
  handler.SetFlags(4);
  EXPECT_FALSE(handler.caseSensitive());
  EXPECT_FALSE(handler.wholeText());
  handler.SetFlags(kCase | kWhole);
  handler.SetReplaceTexts(u"a", u"b");
  handler.ClearTexts();
  EXPECT_FALSE(handler.caseSensitive() || handler.wholeText());
  EXPECT_TRUE(handler.searchW().empty() && handler.replaceW().empty());
  EXPECT_TRUE(handler.searchUtf8().empty() && handler.replaceUtf8().empty());
}

// Conversion stops at the first NUL even inside a longer view. A lone surrogate is turned into a
// three-byte sequence rather than dropped, and a null pointer gives an empty string.
TEST(TextConversion, Utf16ToUtf8StopsAtNulAndMendsLoneSurrogates) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(u"ab\0cd", 5)), "ab");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(Utf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
}

// Each bad input is malformed in its own way, and a refusal also empties out, though out still
// held the previous result.
TEST(TextConversion, Utf8ToUtf16RefusesMalformedInput) {
  std::u16string out;
  EXPECT_TRUE(Utf8ToUtf16("/tmp/\xE6\xBC\xA2/\xF0\x9F\x98\x80", &out));
  EXPECT_EQ(out, u"/tmp/漢/\U0001F600");
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80",
                          "abc\xE6\xBC", "\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(Utf8ToUtf16(bad, &out)) << bad;
    EXPECT_TRUE(out.empty());
  }
}

TEST(TextConversion, XmlEscapeWritesTheFiveEntities) {
  EXPECT_EQ(XmlEscape(u"\"&'<>a"), u"&quot;&amp;&apos;&lt;&gt;a");
}

}  // namespace
}  // namespace docbridge
