#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

struct AnsiCase {
    std::wstring text;
    std::string bytes;
};

TEST(Codepage, AnsiRoundTripsChineseAndAscii) {
    const AnsiCase cases[] = {
        {L"", ""},
        {L"G100", "G100"},
        {L"\u53d8\u91cf", "\xb1\xe4\xc1\xbf"},                        // 变量
        {L"[@main]\u4f60\u597d\r\n", "[@main]\xc4\xe3\xba\xc3\r\n"},  // 你好
        {L"\u20ac", "\x80"},                                          // CP936 keeps the euro sign at 0x80
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::EncodeAnsi(c.text), c.bytes);
        EXPECT_EQ(platform::DecodeAnsi(c.bytes), c.text);
    }
}

TEST(Codepage, UnmappableAndInvalidBecomeQuestionMarks) {
    // A character outside CP936 and a cut double-byte sequence.
    EXPECT_EQ(platform::EncodeAnsi(std::wstring(L"a\U0001F600b")), "a?b");
    // The caller that must not write a "?" in place of a character is told.
    for (const std::wstring& text : {std::wstring(L"a\U0001F600b"), std::wstring(L"\uD55C\uAE00")}) {
        bool exact = true;
        EXPECT_EQ(platform::EncodeAnsi(text.data(), text.size(), exact), platform::EncodeAnsi(text));
        EXPECT_FALSE(exact);
    }
    for (const std::wstring& text : {std::wstring(), std::wstring(L"G100"), std::wstring(L"\u53d8\u91cf?")}) {
        bool exact = false;
        platform::EncodeAnsi(text.data(), text.size(), exact);
        EXPECT_TRUE(exact);
    }
    EXPECT_EQ(platform::DecodeAnsi(std::string("a\xb1")), L"a?");
    // NULs are data here; callers that want C strings cut first.
    EXPECT_EQ(platform::DecodeAnsi(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(Codepage, UserDefinedAreasMapOntoPrivateUse) {
    // Each area's first and last code, and the codes on both sides of the skipped trail 0x7F.
    const AnsiCase cases[] = {
        {L"\uE000", "\xAA\xA1"},
        {L"\uE233", "\xAF\xFE"},
        {L"\uE234", "\xF8\xA1"},
        {L"\uE4C5", "\xFE\xFE"},
        {L"\uE4C6", "\xA1\x40"},
        {L"\uE765", "\xA7\xA0"},
        {L"\uE504", "\xA1\x7E"},
        {L"\uE505", "\xA1\x80"},
        {L"\uE526", "\xA2\x40"},
        // A user-defined character among others: the bytes around it keep their meaning.
        {L"a\uE266\u5728\u4E2D\u5DDE", "a\xF8\xD3\xD4\xDA\xD6\xD0\xD6\xDD"},
    };
    for (const auto& c : cases) {
        bool exact = false;
        EXPECT_EQ(platform::EncodeAnsi(c.text.data(), c.text.size(), exact), c.bytes);
        EXPECT_TRUE(exact);
        EXPECT_EQ(platform::DecodeAnsi(c.bytes), c.text);
    }
    // All 1894 codes, one to one in both directions.
    std::wstring all;
    for (wchar_t c = 0xE000; c <= 0xE765; ++c) all += c;
    const std::string bytes = platform::EncodeAnsi(all);
    EXPECT_EQ(bytes.size(), 2 * all.size());
    EXPECT_EQ(platform::DecodeAnsi(bytes), all);
    // Just outside the areas nothing changes: a trail of 0x7F stays undecodable, U+E766 has no form.
    EXPECT_EQ(platform::DecodeAnsi(std::string("\xA1\x7F")), L"?\x7F");
    EXPECT_EQ(platform::EncodeAnsi(std::wstring(L"\uE766")), "?");
}

TEST(Codepage, Utf8AndUtf16) {
    const std::wstring text = L"x\u00e9\u4e2d\U0001F600";
    const std::string utf8 = "x\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
    EXPECT_EQ(platform::EncodeUtf8(text), utf8);
    EXPECT_EQ(platform::DecodeUtf8(utf8), text);
    std::u16string utf16 = platform::EncodeUtf16(text);
    EXPECT_EQ(utf16, (std::u16string{u'x', 0xe9, 0x4e2d, 0xd83d, 0xde00}));
    EXPECT_EQ(platform::DecodeUtf16(utf16), text);
    EXPECT_TRUE(platform::IsValidUtf8(utf8.data(), utf8.size()));
    const std::string bad[] = {"\xc0\xaf", "\xe4\xb8", "\xed\xa0\x80", "\xff"};
    for (const auto& b : bad) {
        EXPECT_FALSE(platform::IsValidUtf8(b.data(), b.size())) << b;
        EXPECT_NE(platform::DecodeUtf8(b).find(L'\uFFFD'), std::wstring::npos);
    }
}

// Paths: every byte string comes back as the same bytes, valid UTF-8 reads as text, and a
// byte that is no UTF-8 is a lone surrogate, never a character another name could hold.
TEST(Codepage, EscapingUtf8KeepsEveryByte) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"plain", L"plain"},
        {"\xe4\xb8\xad.txt", L"\u4e2d.txt"},         // UTF-8 reads as text
        {"\xef\xbf\xbd", L"\uFFFD"},                 // a real U+FFFD
        {"\xff", std::wstring(1, wchar_t(0xDCFF))},  // not the same name as U+FFFD
        {"\xb1\xe4\xc1\xbf.txt",
         std::wstring{wchar_t(0xDCB1), wchar_t(0xDCE4), wchar_t(0xDCC1), wchar_t(0xDCBF)} + L".txt"},  // GBK
        {"\xe4\xb8", std::wstring{wchar_t(0xDCE4), wchar_t(0xDCB8)}},                                  // cut sequence
        {"\xed\xb2\x80", std::wstring{wchar_t(0xDCED), wchar_t(0xDCB2), wchar_t(0xDC80)}},  // encoded surrogate
        {"\xc0\xaf"
         "a",
         std::wstring{wchar_t(0xDCC0), wchar_t(0xDCAF), L'a'}},                               // overlong
        {"\xe4\xb8\xe4\xb8\xad", std::wstring{wchar_t(0xDCE4), wchar_t(0xDCB8), L'\u4e2d'}},  // re-read after a fault
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DecodeUtf8WithEscapes(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(platform::EncodeUtf8WithEscapes(c.text), c.bytes) << c.bytes;
        // A UTF-16 path interface carries the escapes unchanged.
        const std::u16string units = platform::EncodeUtf16KeepingSurrogates(c.text.data(), c.text.size());
        EXPECT_EQ(platform::DecodeUtf16KeepingSurrogates(units.data(), units.size()), c.text) << c.bytes;
    }
    EXPECT_NE(platform::DecodeUtf8WithEscapes(std::string("\xff")),
              platform::DecodeUtf8WithEscapes(std::string("\xef\xbf\xbd")));
    // Lone surrogates of a UTF-16 path stay themselves; in text they are U+FFFD.
    const std::u16string lone{u'a', char16_t(0xDCFF), char16_t(0xD800), u'b'};
    const std::wstring kept{L'a', wchar_t(0xDCFF), wchar_t(0xD800), L'b'};
    EXPECT_EQ(platform::DecodeUtf16KeepingSurrogates(lone.data(), lone.size()), kept);
    EXPECT_EQ(platform::EncodeUtf16KeepingSurrogates(kept.data(), kept.size()), lone);
    EXPECT_EQ(platform::DecodeUtf16(lone), L"a\uFFFD\uFFFDb");
}

}  // namespace
