/*
 * Tests textswap's free text and path helpers against tables of inputs and expected outputs,
 * printing the input on a failure. The helpers cover splitting, regex escaping (checked by
 * compiling with Boost.Regex), literal replacement, path placeholders, name and extension
 * splitting, suffix filters, name matching and renaming, cleaning file names, path pieces, and
 * folder creation inside a TempTree.
 */
#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "support/temp_tree.h"
#include "platform/files.h"
#include "textswap/text_functions.h"

using namespace textswap;

using Strings = std::vector<std::wstring>;

TEST(TextFunctions, SplitText) {
    // Keeping empty pieces gives n + 1 pieces for n separators: four ';' give five strings.
    // Without them only the non-empty pieces remain, and an empty input gives no pieces at all.
    EXPECT_EQ(SplitText(L";a;;b;", L";", true), (Strings{L"", L"a", L"", L"b", L""}));
    EXPECT_EQ(SplitText(L";a;;b;", L";", false), (Strings{L"a", L"b"}));
    EXPECT_TRUE(SplitText(L"", L"|", true).empty());
    EXPECT_EQ(SplitText(L"1|a|b|c", L"|", true), (Strings{L"1", L"a", L"b", L"c"}));
}

TEST(TextFunctions, EscapedTextMatchesItselfOnlyThroughBoostRegex) {
    const std::wstring samples[] = {
        L"a\\b.c[d](e)", L"^$.?*+[]{}()|\\", L"C:\\dir\\file.txt", L"price $5 (approx.)",
        L"x{2}",         L"\\x5c",           L"中文.txt",
    };
    for (const std::wstring& text : samples) {
        std::wstring pattern = text;
        EscapeRegex(pattern);
        const boost::wregex expression(pattern, boost::regex::perl);
        // The escaped pattern must match the text whole, but not the text with a character added
        // or with its first character removed, so no metacharacter may stay active.
        EXPECT_TRUE(boost::regex_match(text, expression)) << pattern;
        EXPECT_FALSE(boost::regex_match(text + L"x", expression)) << pattern;
        if (text.size() > 1) {
            EXPECT_FALSE(boost::regex_match(text.substr(1), expression)) << pattern;
        }
    }
    // The dot stands for itself only.
    std::wstring dotted = L"a.b";
    EscapeRegex(dotted);
    // With default flags the escaped dot does not match 'x'.
    EXPECT_FALSE(boost::regex_search(std::wstring(L"axb"), boost::wregex(dotted)));
}

TEST(TextFunctions, ReplaceAllText) {
    struct Case {
        std::wstring text, from, to, expected;
    } cases[] = {
        {L"aaa", L"a", L"bb", L"bbbbbb"}, {L"abcabc", L"bc", L"", L"aa"},
        {L"aaaa", L"aa", L"a", L"aa"},  // resumes behind each occurrence
        {L"Abc", L"a", L"x", L"Abc"},   // exact case
        {L"abc", L"", L"x", L"abc"},
    };
    // The reference is not const because ReplaceAllText edits c.text in place. An empty search
    // text leaves the text unchanged.
    for (Case& c : cases) {
        ReplaceAllText(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(TextFunctions, ExpandPathPlaceholders) {
    std::wstring pattern = L"<${filepath}|${filename}|${fileext}>";
    // The inserted pieces are regex-escaped, so each dot becomes backslash-dot. The name is the
    // part before the last dot and the extension the part after it.
    ExpandPathPlaceholders(pattern, L"/data/my.file.txt");
    EXPECT_EQ(pattern, L"</data/my\\.file\\.txt|my\\.file|txt>");

    std::wstring noExt = L"${filename}-${fileext}-";
    // Without a dot the extension expands to nothing.
    ExpandPathPlaceholders(noExt, L"/data/README");
    EXPECT_EQ(noExt, L"README--");
}

TEST(TextFunctions, SplitNameExt) {
    struct Case {
        std::wstring in, name, ext;
    } cases[] = {
        {L"a.TXT", L"a", L"txt"},     {L"a.b.c", L"a.b", L"c"}, {L"noext", L"noext", L""},
        {L".hidden", L"", L"hidden"}, {L"", L"", L""},          {L"end.", L"end", L""},
    };
    // The split is at the last dot and the extension comes back lower case. A leading dot gives an
    // empty name, and a trailing dot an empty extension.
    for (const Case& c : cases) {
        const NameAndExt parts = SplitNameExt(c.in);
        EXPECT_EQ(parts.name, c.name) << c.in;
        EXPECT_EQ(parts.ext, c.ext) << c.in;
    }
}

TEST(TextFunctions, SuffixAccepted) {
    // The arguments are name, include list and exclude list. A non-empty include list decides on
    // its own; otherwise any extension not on the exclude list passes. Extensions are compared
    // without case, and an empty name fails.
    const Strings txt{L"txt"};
    const Strings none;
    const Strings bak{L"qvbak", L"qvrepl"};
    EXPECT_FALSE(SuffixAccepted(L"README", txt, none));           // include list: no extension, no
    EXPECT_TRUE(SuffixAccepted(L"NOTES.TXT", txt, none));         // upper case accepted
    EXPECT_TRUE(SuffixAccepted(L"a.txt", txt, Strings{L"txt"}));  // include wins
    EXPECT_TRUE(SuffixAccepted(L"README", none, bak));
    EXPECT_FALSE(SuffixAccepted(L"a.QVBAK", none, bak));
    EXPECT_TRUE(SuffixAccepted(L"a.ini", none, bak));
    EXPECT_TRUE(SuffixAccepted(L"a.ini", none, none));
    EXPECT_FALSE(SuffixAccepted(L"", none, none));
}

TEST(TextFunctions, StemAndNameMatches) {
    // pattern, file name, regex, whole, caseSensitive, stem result, name result
    struct Case {
        std::wstring pattern, name;
        bool regex, whole, caseSensitive, stem, whole_name;
    } cases[] = {
        {L"old", L"OLD_data.txt", false, false, false, true, true},
        {L"old", L"OLD_data.txt", false, false, true, false, false},
        {L"old", L"old.txt", false, true, false, true, false},
        {L"txt", L"old.txt", false, false, false, false, true},
        {L"ol", L"old.txt", true, false, false, false, false},  // regex must cover the stem
        {L"o.d", L"OLD.txt", true, false, false, true, false},
        {L"o.d", L"OLD.txt", true, false, true, false, false},
        {L"(", L"a(.txt", true, false, false, false, false},  // bad pattern
        {L"", L"a.txt", false, false, false, false, false},
    };
    // StemMatches tests the name without its extension, and NameMatches tests the whole name. With
    // whole set, the stem must equal the pattern. A regex must cover the entire string it is
    // tested on, and an invalid or empty pattern matches nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(StemMatches(c.pattern, c.name, c.regex, c.whole, c.caseSensitive), c.stem)
            << c.pattern << " " << c.name;
        EXPECT_EQ(NameMatches(c.pattern, c.name, c.regex, c.whole, c.caseSensitive), c.whole_name)
            << c.pattern << " " << c.name;
    }
}

TEST(TextFunctions, NameReplacements) {
    // The last two arguments are case sensitivity and anchoring. Anchored, the pattern must match
    // the whole name, so old_old is left unchanged.
    EXPECT_EQ(RegexReplaceName(L"old_old", L"old", L"new", true, false), L"new_new");
    EXPECT_EQ(RegexReplaceName(L"old_old", L"old", L"new", true, true), L"old_old");
    EXPECT_EQ(RegexReplaceName(L"OLD", L"old", L"new", false, true), L"new");
    // An invalid pattern returns the name unchanged.
    EXPECT_EQ(RegexReplaceName(L"keep", L"(", L"x", true, false), L"keep");
    EXPECT_EQ(RegexReplaceName(L"ab", L"(a)(b)", L"$2$1", true, false), L"ba");
    // Anchoring adds no group of its own: "$1" and "$2" stay the pattern's groups.
    EXPECT_EQ(RegexReplaceName(L"ab", L"(a)(b)", L"$2$1", true, true), L"ba");
    EXPECT_EQ(RegexReplaceName(L"old_cfg", L"(old)_(\\w+)", L"$2_new", true, true), L"cfg_new");
    // Anchoring covers the whole alternation. "old" matches as a whole name, while "xold" is
    // neither branch alone and stays as it is.
    EXPECT_EQ(RegexReplaceName(L"old", L"old|x", L"new", true, true), L"new");
    EXPECT_EQ(RegexReplaceName(L"xold", L"old|x", L"new", true, true), L"xold");

    EXPECT_EQ(ReplaceTextInName(L"OLD_data", L"old", L"new", false), L"new_data");
    EXPECT_EQ(ReplaceTextInName(L"OLD_data", L"old", L"new", true), L"OLD_data");
    // Without case, each 'a' or 'A' becomes "aa", so three letters turn into six.
    EXPECT_EQ(ReplaceTextInName(L"aAa", L"a", L"aa", false), L"aaaaaa");
    EXPECT_EQ(ReplaceTextInName(L"abc", L"", L"x", false), L"abc");
}

TEST(TextFunctions, SanitizeFileName) {
    struct Case {
        std::wstring in, out;
    } cases[] = {
        {L"", L"_"},          {L"<>:\"/\\|?*", L"_"}, {L"a<b>c", L"abc"},
        {L"con", L"con_"},    {L"CoM1", L"CoM1_"},    {L"lpt9", L"lpt9_"},
        {L"com10", L"com10"}, {L"a\tb\x01", L"ab"},   {L"console", L"console"},
    };
    // An empty result becomes "_". Reserved and control characters are dropped. Device names such
    // as con, CoM1 and lpt9 get an underscore appended whatever their case, while com10 and
    // console stay unchanged.
    for (const Case& c : cases) EXPECT_EQ(SanitizeFileName(c.in), c.out) << c.in;
}

TEST(TextFunctions, PathPieces) {
    EXPECT_EQ(StripLineBreaks(L"a\r\nb\nc\r"), L"abc");
    struct Case {
        std::wstring path, parent, name;
    } cases[] = {
        {L"/a/b/c.txt", L"/a/b", L"c.txt"}, {L"/a", L"/", L"a"},      {L"/", L"", L""}, {L"name", L"", L"name"},
        {L"//server", L"", L"server"},      {L"a/b:c", L"a", L"b:c"},  // a colon is an ordinary character in a Linux
                                                                       // name
    };
    for (const Case& c : cases) {
        // A top-level entry has "/" as its parent. The root itself, a bare name and a name behind
        // a leading "//" all give an empty parent.
        EXPECT_EQ(ParentFolderOf(c.path), c.parent) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
}

TEST(TextFunctions, CreateFolderPathAndIsExistingFile) {
    TempTree tree;
    const std::wstring deep = tree.Path("x/y/z");
    // Every missing level is created. An existing folder, an empty path, the root, or a path
    // through a file all return false.
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(platform::IsFolder(deep));
    EXPECT_FALSE(CreateFolderPath(deep));  // exists already
    EXPECT_FALSE(CreateFolderPath(L""));
    EXPECT_FALSE(CreateFolderPath(L"/"));

    const std::wstring file = tree.WriteFile("x/f.txt", "1");
    // Only the regular file counts: a folder and a missing path are both false.
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(deep));
    EXPECT_FALSE(IsExistingFile(tree.Path("x/none")));
    EXPECT_FALSE(CreateFolderPath(tree.Path("x/f.txt/sub")));  // a file in the way
}
