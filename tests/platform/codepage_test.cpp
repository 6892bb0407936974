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
        {L"\u53d8\u91cf", "\xb1\xe4\xc1\xbf"},                  // 变量
        {L"[@main]\u4f60\u597d\r\n", "[@main]\xc4\xe3\xba\xc3\r\n"},  // 你好
        {L"\u20ac", "\x80"},                                      // CP936 keeps the euro sign at 0x80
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

}  // namespace
