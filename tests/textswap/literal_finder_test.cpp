#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "literal_finder.h"

namespace {

using textswap::LiteralFinder;

// The finder's answer as an offset into the text (the text's size when there is none).
std::size_t FindAt(const std::string& needle, const std::string& text, std::size_t from) {
    const char* first = text.data();
    return static_cast<std::size_t>(LiteralFinder(needle).Find(first + from, first + text.size()) - first);
}

std::size_t Expected(const std::string& needle, const std::string& text, std::size_t from) {
    const std::size_t at = std::string_view(text).find(needle, from);
    return at == std::string_view::npos ? text.size() : at;
}

}  // namespace

TEST(LiteralFinder, FindsTheFirstOccurrence) {
    struct Case {
        const char* what;
        std::string needle;
        std::string text;
        std::size_t expected;
    } cases[] = {
        {"at the start", "SetMagicLevel", "SetMagicLevel 1\r\n", 0},
        {"at the very end", "SetMagicLevel", std::string(40, 'x') + "SetMagicLevel", 40},
        {"one byte", "S", "abcS", 3},
        {"absent", "SetMagicLevel", "SENDMSG 6 SetMagicLeve SetMagicLeveL", 36},
        {"only the rarest bytes agree", "SetMagicLevel", "S..M....L.... SetMagicLevel", 14},
        {"needle longer than the text", "SetMagicLevel", "SetMagic", 8},
        {"repeated bytes", "aaab", std::string(50, 'a') + "b", 47},
        {"CJK bytes", "\xE5\xB1\xA0\xE9\xBE\x99", "GIVE \xE5\xB1\xA0\xE5\xB1\xA0\xE9\xBE\x99 1", 8},
        {"NUL bytes", std::string("a\0b", 3), std::string("xxa\0a\0b", 7), 4},
    };
    for (const Case& c : cases) EXPECT_EQ(FindAt(c.needle, c.text, 0), c.expected) << c.what;
}

TEST(LiteralFinder, AgreesWithAPlainSearchAtEveryPlace) {
    // Texts built from the needle's own bytes, so that near misses crowd every block, with
    // the needle (or a copy cut short) at random places, searched from random starts.
    const std::string needles[] = {
        "SetMagicLevel",       "S", "Se", "SS", "MOV D100", "\xE5\xB1\xA0\xE9\xBE\x99", "ab", "aaaaaaaaaaaaaaaaaaaab",
        "0123456789abcdef0123"};
    std::uint32_t seed = 19;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (const std::string& needle : needles) {
        for (int round = 0; round < 2000; ++round) {
            std::string text(next() % 120, ' ');
            for (char& c : text) c = needle[next() % needle.size()];
            const std::size_t copies = next() % 3;
            for (std::size_t k = 0; k < copies && !text.empty(); ++k) {
                const std::size_t at = next() % text.size();
                const std::size_t length = next() % 2 == 0 ? needle.size() : next() % needle.size();
                text.replace(at, std::min(length, text.size() - at), needle.substr(0, length));
            }
            const std::size_t from = text.empty() ? 0 : next() % (text.size() + 1);
            ASSERT_EQ(FindAt(needle, text, from), Expected(needle, text, from))
                << "needle " << needle << " text " << text << " from " << from;
        }
    }
}

namespace {

// A plain search where the bytes marked in `fold` match either ASCII case.
std::size_t ExpectedFolded(const std::string& needle, const std::string& fold, const std::string& text,
                           std::size_t from) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        bool match = true;
        for (std::size_t i = 0; match && i < needle.size(); ++i) {
            const char a = text[at + i], b = needle[i];
            match = fold[i] != 0 ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(b) : a == b;
        }
        if (match) return at;
    }
    return text.size();
}

}  // namespace

TEST(LiteralFinder, FoldedLettersMatchEitherCaseAndNothingElse) {
    // Needle, its fold mask, and bytes to build texts from: the letters in both cases, the
    // bytes one bit away from them ("@" and "`" are "A" and "a" less one; "[" is "{" without
    // 0x20), and the trail byte of a CP936 pair that must match exactly.
    struct Case {
        std::string needle;
        std::string fold;
        std::string alphabet;
    } cases[] = {
        {"setmagiclevel", std::string(13, 0x20), "sSeEtTmMaAgGiIcClLvV@`"},
        {"k", std::string(1, 0x20), "kK+k[{"},
        {"a\x81"
         "a",
         std::string("\x20\0\0", 3), "aA\x81\x41@`"},
        {"mov d100", std::string("\x20\x20\x20\0\x20\0\0\0", 8), "mMoOvV dD10D"},
        {std::string("a\0b\0", 4), std::string("\x20\0\x20\0", 4), std::string("aAbB\0 \x01", 7)},
    };
    std::uint32_t seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (const Case& c : cases) {
        for (int round = 0; round < 2000; ++round) {
            std::string text(next() % 150, ' ');
            for (char& b : text) b = c.alphabet[next() % c.alphabet.size()];
            const std::size_t from = text.empty() ? 0 : next() % (text.size() + 1);
            const char* first = text.data();
            const std::size_t found = static_cast<std::size_t>(
                LiteralFinder(c.needle, c.fold).Find(first + from, first + text.size()) - first);
            ASSERT_EQ(found, ExpectedFolded(c.needle, c.fold, text, from)) << "needle " << c.needle << " text " << text;
        }
    }
}

TEST(LiteralSetFinder, FindsWhatAnyOfItsFindersFinds) {
    // The byte forms a search looks for at once: a text in UTF-8, CP936 and UTF-16 in both byte
    // orders (folded where they hold ASCII letters), and sets with a one-byte string. Texts are
    // built from the strings' own bytes, with copies and cut copies at random places, so that
    // each string is found, or nearly found, across the blocks the set tests at once.
    struct Set {
        std::vector<std::string> needles;
        std::vector<std::string> folds;
    };
    const std::string fold13(13, 0x20);
    std::string foldLe, foldBe;
    for (int i = 0; i < 13; ++i) foldLe += std::string("\x20\0", 2), foldBe += std::string("\0\x20", 2);
    std::string le, be;
    for (const char c : std::string("setmagiclevel")) le += std::string{c, '\0'}, be += std::string{'\0', c};
    const Set sets[] = {
        {{"setmagiclevel", le, be}, {fold13, foldLe, foldBe}},
        {{"\xE5\xB1\xA0\xE9\xBE\x99", "\xCD\xC0\xC1\xFA", "\x60\x5C\x99\x9F", "\x5C\x60\x9F\x99"}, {"", "", "", ""}},
        {{"S", "Se"}, {"", ""}},
    };
    std::uint32_t seed = 31;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (const Set& set : sets) {
        std::vector<LiteralFinder> finders;
        for (std::size_t k = 0; k < set.needles.size(); ++k) finders.emplace_back(set.needles[k], set.folds[k]);
        textswap::LiteralSetFinder any;
        for (const LiteralFinder& finder : finders) any.Add(finder);
        std::string alphabet = "xX ";
        for (const std::string& needle : set.needles) alphabet += needle;
        for (int round = 0; round < 3000; ++round) {
            std::string text(next() % 300, ' ');
            for (char& c : text) c = alphabet[next() % alphabet.size()];
            const std::string& needle = set.needles[next() % set.needles.size()];
            if (next() % 2 == 0 && !text.empty()) {
                const std::size_t at = next() % text.size();
                const std::size_t length = next() % 3 == 0 ? next() % needle.size() : needle.size();
                text.replace(at, std::min(length, text.size() - at), needle.substr(0, length));
            }
            const std::size_t from = text.empty() ? 0 : next() % (text.size() + 1);
            bool expected = false;
            for (std::size_t k = 0; k < set.needles.size(); ++k) {
                const std::string fold = set.folds[k].empty() ? std::string(set.needles[k].size(), '\0') : set.folds[k];
                expected = expected || ExpectedFolded(set.needles[k], fold, text, from) != text.size();
            }
            ASSERT_EQ(any.FindAny(text.data() + from, text.data() + text.size()), expected)
                << "round " << round << " from " << from;
        }
    }
}
