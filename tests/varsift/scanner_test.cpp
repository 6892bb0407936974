// The byte scanner: stages, their order, boundaries and normalised names.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/recording_matcher.h"
#include "varsift/scanner_support.h"

using namespace varsift;

namespace {

// The expected hits are written as "matchText|varName" in report order. The separator defaults to
// a blank, and ',' is used for the .csv cases.
struct ScanCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> expected;  // "matchText|varName" in report order
    char separator = ' ';
};

// Each call uses a fresh RecordingMatcher, so no hits carry over between cases; comment lines are
// skipped unless the caller passes false.
std::vector<std::string> Scan(const std::string& bytes, char separator, bool skipComments = true) {
    RecordingMatcher m;
    m.skipCommentLines = skipComments;
    m.ScanText(bytes.data(), static_cast<std::uint32_t>(bytes.size()), L"v.txt", separator);
    return m.Pairs();
}

using Hits = std::vector<std::string>;

// matchText is the bytes as written, and varName is the normalised name: an upper-case letter with
// no leading zeros ("g0012" gives "G12"), or a timer command turned into its section label
// ("SetOnTimer   7" gives "[@OnTimer7]"). With ',' as the separator a blank no longer bounds a
// name. An overlong number clamps and then fails the default range, as "G1000" does.
TEST(ByteScanner, TableOfForms) {
    const std::vector<ScanCase> cases = {
        // Letter variables: normalised names, both boundaries.
        {"line start", "G12", {"G12|G12"}},
        {"lower case, TAB after", "x g12\ty", {"g12|G12"}},
        {"leading zeros, CR LF after", "g0012\r\n", {"g0012|G12"}},
        {"line feed after", "a G12\nb", {"G12|G12"}},
        {"TAB before", "a\tZ0", {"Z0|Z0"}},
        {"letter before", "AG12", {}},
        {"letter after", "G12X", {}},
        {"blanks in a .csv", "a G12 b", {}, ','},
        {"commas in a .csv", "1,G12,x", {"G12|G12"}, ','},
        {"value clamps beyond the range", "G99999999999 ", {}},
        {"outside the range", "G1000", {}},
        // "<$STR(" forms; the scan goes on behind the ">".
        {"str form as written", "<$str(g5)>\tA3", {"<$str(g5)>|G5", "A3|A3"}},
        {"str form glued to a name", "<$STR(G5)>G6", {"<$STR(G5)>|G5"}},
        {"str form without >", "<$STR(G5)", {}},
        {"str form with an unknown letter", "<$STR(X5)> G7", {"G7|G7"}},
        // Keywords.
        {"keyword and name", "GLOBAL abc", {"GLOBAL abc|GLOBAL"}},
        {"keyword with an empty name", "GLOBAL  x", {"GLOBAL |GLOBAL"}},
        {"keyword in lower case", "global abc", {"global abc|GLOBAL"}},
        {"keyword and a blank at the end", "GLOBAL ", {}},
        {"keyword needs a left boundary", "xHUMAN abc", {}},
        {"keyword call", "<$HUMAN(x y)>", {"HUMAN x y|HUMAN"}},
        {"keyword call without >", "<$HUMAN(x)", {}},
        {"keyword call spans lines", "<$GUILD(a\nb)>", {"GUILD a\nb|GUILD"}},
        // Prefix, blanks, number.
        {"timer with blanks", "SetOnTimer   7", {"[@OnTimer7]|[@OnTimer7]"}},
        {"timer off", "x SETOFFTIMER 12", {"[@OnTimer12]|[@OnTimer12]"}},
        {"icon", "SETICON 3", {"SetIcon 3|SetIcon 3"}},
        {"ints within its own bounds", "INTS 29", {"INTS 29|INTS 29"}},
        {"ints beyond its own bounds", "INTS 30", {}},
        {"no boundary needed", "xSETICON 3y", {"SetIcon 3|SetIcon 3"}},
        // Prefix, number, number.
        {"button", "AddButton 2 15", {"AddButton 2 15|AddButton 15"}},
        {"client buffer", "setclientbuff\t1 2", {"setclientbuff\t1 2|SetClientBuff 2"}},
        {"button without a second number", "AddButton 2 x", {}},
        // Prefix and number.
        {"input integer", "@InPutInteger5", {"Integer5|Integer5"}},
        {"input string lower case", "@inputstring12", {"String12|String12"}},
        // Prefix and name.
        {"name", "N$abc x", {"N$abc|N$"}},
        {"empty name", "N$=1", {"N$|N$"}},
        {"name reaching the end", "N$abc", {}},
        {"name with GBK bytes", "S$\xc3\xfb\xd7\xd6 ", {"S$\xc3\xfb\xd7\xd6|S$"}},
        // Section labels: the first rule that begins the label decides.
        {"section", "[@OnTimer5]", {"[@OnTimer5]|[@OnTimer5]"}},
        {"section upper case", "[@ONTIMER5]", {"[@ONTIMER5]|[@OnTimer5]"}},
        {"longer label", "[@OnTimerX5]", {"[@OnTimerX5]|[@OnTimer5]"}},
        {"claimed by the earlier rule", "[@StdModeFuncEx7]", {"[@StdModeFuncEx7]|[@StdModeFunc7]"}},
        {"input label", "[@InPutInteger5]", {"[@InPutInteger5]|Integer5"}},
        {"user command zero", "[@UserCmd0]", {"[@UserCmd0]|[@UserCmd0]"}},
        {"label without number", "[@Main]", {}},
        {"label of no rule", "[@Main5]", {}},
        {"timer without number", "[@OnTimer]", {}},
        {"label at the end", "[@OnTimer5", {}},
        // Bracketed numbers.
        {"bracket", "[12]", {"[12]|[12]"}},
        {"bracket keeps zeros", "a [012]", {"[012]|[012]"}},
        {"bracket after a letter", "x[12]", {}},
        {"bracket before a letter", "[12]x", {}},
        {"bracketed text is skipped", "[abc G12] G13", {"G13|G13"}},
        {"bracket up to the line end", "[abc\nG12", {"G12|G12"}},
    };
    // Every case is scanned on its own with its own separator, and failures are labelled by the
    // case's description.
    for (const ScanCase& c : cases) {
        EXPECT_EQ(Scan(c.bytes, c.separator), c.expected) << c.what;
    }
}

TEST(ByteScanner, HitsCarryLineAndLineText) {
    RecordingMatcher m;
    const std::string text = "a\r\nb G5\r\n<$HUMAN(x\ny)> G7\n[@OnTimer3]";
    m.ScanText(text.data(), static_cast<std::uint32_t>(text.size()), L"/v/Q.txt", ' ');
    const std::vector<VarHit> hits = m.Hits();
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].file, L"/v/Q.txt");
    EXPECT_EQ(hits[0].line, 2);
    EXPECT_EQ(hits[0].lineText, "b G5\r");
    EXPECT_EQ(hits[1].line, 3);
    EXPECT_EQ(hits[1].lineText, "<$HUMAN(x");
    // The line feed inside the call counts: G7 stands on line 4.
    EXPECT_EQ(hits[2].varName, "G7");
    EXPECT_EQ(hits[2].line, 4);
    EXPECT_EQ(hits[2].lineText, "y)> G7");
    EXPECT_EQ(hits[3].line, 5);
}

// The encoding is judged over the whole text, not the hit's line: a byte-order mark, or UTF-8
// bytes anywhere with no GBK, gives ENC_UTF8, while GBK bytes elsewhere outweigh a hit line that
// reads as UTF-8. Plain ASCII gives ENC_ANSI.
TEST(ByteScanner, HitsCarryTheEncodingOfTheWholeText) {
    // 西游 in UTF-8 and in GBK. The UTF-8 bytes are also the GBK bytes of 瑗挎父, so a line
    // of them alone cannot tell a GBK file from a UTF-8 one.
    const std::string utf8 = "\xE8\xA5\xBF\xE6\xB8\xB8";
    const std::string gbk = "\xCE\xF7\xD3\xCE";
    const struct {
        const char* what;
        std::string text;
        std::int32_t expected;
    } cases[] = {
        {"a UTF-8 byte-order mark before ASCII", "\xEF\xBB\xBFMOV G5 1\n", foundation::ENC_UTF8},
        {"UTF-8 without a mark, the hit on an ASCII line", utf8 + "\nMOV G5 1\n", foundation::ENC_UTF8},
        {"UTF-8 after the hit", "MOV G5 1\n" + utf8 + "\n", foundation::ENC_UTF8},
        {"GBK", "MOV G5 " + gbk + "\n", foundation::ENC_ANSI},
        {"GBK whose hit line alone reads as UTF-8", gbk + "\nMOV G5 " + utf8 + "\n", foundation::ENC_ANSI},
        {"ASCII", "MOV G5 1\n", foundation::ENC_ANSI},
    };
    // Every case holds the single hit G5, so lineEncoding is read from that one hit.
    for (const auto& c : cases) {
        RecordingMatcher m;
        m.ScanText(c.text.data(), static_cast<std::uint32_t>(c.text.size()), L"v.txt", ' ');
        ASSERT_EQ(m.Hits().size(), 1u) << c.what;
        EXPECT_EQ(m.Hits()[0].lineEncoding, c.expected) << c.what;
    }
    // Cells reach the scanner as GBK, even where the bytes (瑗挎父) look like UTF-8.
    RecordingMatcher cell;
    // ScanCellText returns the number of hits. The cell text becomes GBK bytes before it is
    // scanned, so the hit is ENC_ANSI.
    EXPECT_EQ(cell.ScanCellText(u"\u7457\u630E\u7236 G5", L"b.xls", 0), 1);
    EXPECT_EQ(cell.Hits()[0].lineEncoding, foundation::ENC_ANSI);
}

// With skipping on, a comment line gives no hits at all, section labels included. With skipping
// off, G14 is still not reported, because it follows ';' rather than a boundary.
TEST(ByteScanner, CommentLines) {
    const std::string text = "; G12 [@OnTimer1]\nG13\n ;G14";
    EXPECT_EQ(Scan(text, ' ', true), (Hits{"G13|G13"}));
    EXPECT_EQ(Scan(text, ' ', false), (Hits{"G12|G12", "[@OnTimer1]|[@OnTimer1]", "G13|G13"}));
    // A call that runs into a comment line: the rest of that line is not scanned.
    EXPECT_EQ(Scan("<$HUMAN(a\n;b)> G5\nG6", ' ', true), (Hits{"HUMAN a\n;b|HUMAN", "G6|G6"}));
    // A text made only of a comment line yields nothing.
    EXPECT_EQ(Scan(";only", ' ', true), Hits{});
}

// A UTF-8 mark at offset 0 is passed over before the first line begins, so a name, a label or a
// comment right after it still stands at a line start, and the mark adds no line. Mark bytes
// inside a line are high bytes that continue a name, so G5 after "x" plus the mark has no left
// boundary.
TEST(ByteScanner, AUtf8MarkIsNotPartOfTheFirstLine) {
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string text;
        Hits expected;
    } cases[] = {
        {"a name right after the mark", mark + "G5 x\nG6", Hits{"G5|G5", "G6|G6"}},
        {"a section label right after the mark", mark + "[@OnTimer3]\n", Hits{"[@OnTimer3]|[@OnTimer3]"}},
        {"a comment line right after the mark", mark + "; G5\nG6", Hits{"G6|G6"}},
        {"the mark's bytes inside a line stay name bytes", "x" + mark + "G5 G6", Hits{"G6|G6"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Scan(c.text, ' '), c.expected) << c.what;
    RecordingMatcher m;
    const std::string text = mark + "G5\nG6";
    m.ScanText(text.data(), static_cast<std::uint32_t>(text.size()), L"v.txt", ' ');
    ASSERT_EQ(m.Hits().size(), 2u);
    EXPECT_EQ(m.Hits()[0].line, 1);
    EXPECT_EQ(m.Hits()[1].line, 2);
}

// SetRange(1, 5) bounds letter, section and bracket numbers alike: UserCmd0, G6 and [6] fall
// outside it.
TEST(ByteScanner, RangeFromTheWindow) {
    RecordingMatcher m;
    m.SetRange(1, 5);
    const std::string text = "[@UserCmd0] [@UserCmd5] G6 G1 [3] [6]";
    m.ScanText(text.data(), static_cast<std::uint32_t>(text.size()), L"v.txt", ' ');
    EXPECT_EQ(m.Pairs(), (Hits{"[@UserCmd5]|[@UserCmd5]", "G1|G1", "[3]|[3]"}));
}

TEST(ByteScanner, CellText) {
    RecordingMatcher m;
    EXPECT_EQ(m.ScanCellText(u"G5 a\nG6", L"/v/book.xls", 4), 2);
    for (const VarHit& hit : m.Hits()) EXPECT_EQ(hit.line, 5);
    EXPECT_EQ(m.Hits()[1].lineText, "G6");
    EXPECT_EQ(m.ScanCellText(u"N$abc", L"b.xls", 0), 0);
    EXPECT_EQ(m.ScanCellText(u"N$abc ", L"b.xls", 0), 1);
    EXPECT_EQ(m.ScanCellText(u"", L"b.xls", 0), 0);
    EXPECT_EQ(m.ScanCellText(nullptr, L"b.xls", 0), 0);
    // Cell text reaches the scanner as GBK bytes.
    RecordingMatcher gbk;
    EXPECT_EQ(gbk.ScanCellText(u"\u540d\u5b57 G5", L"b.xls", 0), 1);
    EXPECT_EQ(gbk.Hits()[0].lineText, "\xc3\xfb\xd7\xd6 G5");
}

// Digits are read from the given position. end is the index after the last digit and value is
// their number: from 1 it reads "0012" up to 5 and gives 12. From a non-digit, end is the start
// and value is 0. The 11-digit run clamps to 2147483647, and a size of 3 stops the read at index 3
// after "00", so value is 0.
TEST(ScannerSupport, ReadDecimal) {
    const std::string digits = "x0012y99999999999";
    DecimalRead r = ReadDecimal(digits.data(), digits.size(), 1);
    EXPECT_EQ(r.end, 5u);
    EXPECT_EQ(r.value, 12);
    r = ReadDecimal(digits.data(), digits.size(), 0);
    EXPECT_EQ(r.end, 0u);
    EXPECT_EQ(r.value, 0);
    r = ReadDecimal(digits.data(), digits.size(), 6);
    EXPECT_EQ(r.end, digits.size());
    EXPECT_EQ(r.value, 2147483647);
    r = ReadDecimal(digits.data(), 3, 1);
    EXPECT_EQ(r.end, 3u);
    EXPECT_EQ(r.value, 0);
}

// Builds 5000 bytes from a fixed-seed linear congruential generator, so every run sees the same
// data, with about a third taken from bytes such as line feeds, their neighbours and 0x8A. Ranges
// start at unaligned offsets, and their lengths are 0, 5, 64 and up to the end, each checked
// against std::count.
TEST(ScannerSupport, CountLineFeedsAgreesWithACount) {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned char pick = static_cast<unsigned char>(state >> 16);
        // Line feeds, their neighbours and high-bit look-alikes, among any other bytes.
        const unsigned char special[] = {'\n', '\n', 0x0B, 0x09, 0x8A, 0x00, 0xFF, 0x7F};
        bytes.push_back(static_cast<char>(pick % 3 == 0 ? special[pick % 8] : pick));
    }
    for (std::size_t from : {0u, 1u, 7u, 13u}) {
        for (std::size_t to : {from, from + 5, from + 64, bytes.size()}) {
            const auto expected = std::count(bytes.begin() + from, bytes.begin() + to, '\n');
            EXPECT_EQ(CountLineFeeds(bytes.data() + from, bytes.data() + to), static_cast<std::size_t>(expected))
                << from << ".." << to;
        }
    }
}

// Case is folded only for ASCII, since 0xE0 and 0xC0 differ by the same bit as 'a' and 'A' yet do
// not match. Letters, digits, '_' and high bytes continue a name, while blanks, punctuation, line
// feed, NUL and DEL end it. LineAround gives the line that holds the offset, without its feed:
// offset 3, the feed, belongs to "one", and offset 9 is the empty line.
TEST(ScannerSupport, BytesAndLines) {
    EXPECT_TRUE(MatchPrefixNoCase("SetIcon", "SETICON", 7));
    EXPECT_FALSE(MatchPrefixNoCase("SetIcom", "SETICON", 7));
    EXPECT_FALSE(MatchPrefixNoCase("\xe0", "\xc0", 1));
    for (int b : std::initializer_list<int>{'a', 'Z', '5', '_', 0x80, 0xfe})
        EXPECT_FALSE(IsNameEnd(static_cast<unsigned char>(b))) << b;
    for (int b : std::initializer_list<int>{' ', '=', '$', '\n', 0x00, 0x7f})
        EXPECT_TRUE(IsNameEnd(static_cast<unsigned char>(b))) << b;
    const std::string text = "one\ntwo\r\n\nfour";
    EXPECT_EQ(LineAround(text.data(), text.size(), 0), "one");
    EXPECT_EQ(LineAround(text.data(), text.size(), 3), "one");
    EXPECT_EQ(LineAround(text.data(), text.size(), 5), "two\r");
    EXPECT_EQ(LineAround(text.data(), text.size(), 9), "");
    EXPECT_EQ(LineAround(text.data(), text.size(), 12), "four");
}

}  // namespace
