/*
 * Tests CTextFileBuffer's encoding detection, reading, line ends, encoding back and writing,
 * together with DecodeBytes and CMappedFile. DetectEncoding is checked three ways: against
 * hand-picked cases, against DetectByWalk on random inputs, and with each deciding pattern placed
 * at every offset of an ASCII text. DetectByWalk is a byte-by-byte reference detector defined
 * here. The file tests write their input through TempTree and pass kRunning as the running flag.
 * The round trip goes through Read, Encode and WriteTo and compares the bytes on disk with the
 * input.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"
#include "support/temp_tree.h"
#include "textswap/encoding.h"
#include "textswap/mapped_file.h"
#include "textswap/text_file_buffer.h"

using namespace textswap;

namespace {

// Each integer is cut to a char. This lets zero bytes and high bytes be listed without
// string-literal escapes, which could run into the following characters.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Passed wherever a call takes a pointer to a running flag; it is never cleared.
const std::atomic<std::int32_t> kRunning{1};

}  // namespace

TEST(TextFileBuffer, DetectEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t expected;
    } cases[] = {
        {"one byte", "a", ENC_ANSI},
        {"FF FE alone", Bytes({0xFF, 0xFE}), ENC_UTF16LE},
        {"FE FF alone", Bytes({0xFE, 0xFF}), ENC_UTF16BE},
        {"UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 'a'}), ENC_UTF8},
        {"UTF-8 without mark",
         "ab\xE4\xB8\xAD"
         "cdef",
         ENC_UTF8},
        {"multi-byte only in the last four bytes", "abcd\xE4\xB8\xAD", ENC_ANSI},
        {"pure ASCII", "hello world", ENC_ANSI},
        {"CP936", "\xD6\xD0\xCE\xC4 text", ENC_ANSI},
        {"broken sequence",
         "ab\xE4\x41\x42"
         "cdef",
         ENC_ANSI},
        {"C0 byte",
         "ab\xC0\x80"
         "cdef",
         ENC_ANSI},
        {"three zero units", Bytes({'a', 'b', 0, 0, 0, 0, 0, 0, 'c', 'd'}), ENC_BINARY},
        {"two zero units", Bytes({'a', 'b', 0, 0, 0, 0, 'c', 'd'}), ENC_UTF16LE},
        {"UTF-16 LE without mark", Bytes({'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0}), ENC_UTF16LE},
        {"three zero bytes are not enough", Bytes({'a', 0, 'b', 0, 'c', 0, 'd', 0}), ENC_ANSI},
        {"UTF-16 BE without mark", Bytes({0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e'}), ENC_UTF16BE},
        {"UTF-16 BE Chinese and ASCII", Bytes({0x4E, 0x2D, 0, 'a', 0, 'b', 0, 'c', 0, 'd'}), ENC_UTF16BE},
        // "1/3\t祝福油\n" in CP936: D7 A3 looks like a UTF-8 pair, B8 A3 cannot follow it.
        {"CP936 starting with a UTF-8 look-alike",
         Bytes({0x31, 0x2F, 0x33, 0x09, 0xD7, 0xA3, 0xB8, 0xA3, 0xD3, 0xCD, 0x0A}), ENC_ANSI},
        {"continuation byte after a sequence",
         "\xE4\xB8\xAD\xB8"
         "abcdef",
         ENC_ANSI},
        {"continuation byte in the last four bytes",
         "ab\xE4\xB8\xAD"
         "cd\x80",
         ENC_ANSI},
        {"missing continuation in the last four bytes",
         "ab\xE4\xB8\xAD"
         "c\xE4\x41z",
         ENC_ANSI},
        {"sequence cut by the end",
         "ab\xE4\xB8\xAD"
         "cd\xE4\xB8",
         ENC_UTF8},
        // Only the shape of the sequences counts, not what they decode to.
        {"overlong three-byte form",
         "ab\xE0\x80\x80"
         "cdef",
         ENC_UTF8},
        {"surrogate",
         "ab\xED\xA0\x80"
         "cdef",
         ENC_UTF8},
        {"past U+10FFFF",
         "ab\xF4\x90\x80\x80"
         "cdef",
         ENC_UTF8},
        {"F5 lead byte",
         "ab\xF5\x80\x80\x80"
         "cdef",
         ENC_ANSI},
        {"lead byte where a continuation byte belongs",
         "ab\xC3\xE4\xB8\xAD"
         "cdef",
         ENC_ANSI},
    };
    // One buffer with the default binaryThreshold serves every case. The expected results pin that
    // default: three zero units count as binary, two do not.
    CTextFileBuffer buffer;
    for (const Case& c : cases) {
        EXPECT_EQ(buffer.DetectEncoding(c.bytes.data(), c.bytes.size()), c.expected) << c.what;
    }
}

// The detector as a plain walk over every byte, to hold the fast one against.
std::int32_t DetectByWalk(const std::string& bytes, std::int64_t threshold) {
    const std::size_t n = bytes.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Fewer than two bytes can hold neither a mark nor a unit.
    if (n < 2) return ENC_ANSI;
    std::int64_t zeroUnits = 0, evenZeros = 0, oddZeros = 0;
    // A zero unit is an aligned pair of zero bytes. Requiring i + 2 < n leaves out the last pair.
    // Example: a b 0 0 0 0 0 0 c d has zero units at 2, 4 and 6, so it has three; needle followed
    // by six zeros (12 bytes) counts only those at 6 and 8, so it has two.
    for (std::size_t i = 0; i + 2 < n; i += 2) zeroUnits += b[i] == 0 && b[i + 1] == 0;
    // Zero bytes are counted by parity only from offset 2 on, so the first two bytes, where a mark
    // sits, never count.
    for (std::size_t i = 2; i < n; ++i) (i % 2 == 0 ? evenZeros : oddZeros) += b[i] == 0;
    // The binary test runs before the mark tests, so a file that starts with FF FE but has too
    // many zero units is still binary.
    if (zeroUnits > threshold) return ENC_BINARY;
    if (b[0] == 0xFF && b[1] == 0xFE) return ENC_UTF16LE;
    if (b[0] == 0xFE && b[1] == 0xFF) return ENC_UTF16BE;
    // Without a mark, more than three zero bytes plus an even length mean UTF-16, and a majority
    // of zeros at even offsets means big-endian. Example: 0 a 0 b 0 c 0 d 0 e counts four even
    // zeros (2, 4, 6, 8) and is BE. a 0 b 0 c 0 d 0 counts only three, at 3, 5 and 7, and stays
    // ANSI.
    if (evenZeros + oddZeros > 3 && n % 2 == 0) return evenZeros > oddZeros ? ENC_UTF16BE : ENC_UTF16LE;
    if (n < 3) return ENC_ANSI;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return ENC_UTF8;
    // These bytes can never occur in UTF-8, so one anywhere settles the result as ANSI before any
    // sequence is read.
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] == 0xC0 || b[i] == 0xC1 || b[i] >= 0xF5) return ENC_ANSI;
    if (n <= 4) return ENC_ANSI;
    bool multiByte = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] < 0x80) continue;
        // The lead byte's top bits give the number of continuation bytes. Since C0, C1 and F5 to
        // FF were already rejected, the 0 case can only be a byte from 80 to BF.
        const std::size_t following = (b[i] & 0xE0) == 0xC0   ? 1
                                      : (b[i] & 0xF0) == 0xE0 ? 2
                                      : (b[i] & 0xF8) == 0xF0 ? 3
                                                              : 0;
        if (following == 0) return ENC_ANSI;  // a continuation byte outside a sequence
        // Only continuation bytes inside the buffer are checked, so a sequence cut off by the end
        // does not count against UTF-8.
        for (std::size_t k = 1; k <= following && i + k < n; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return ENC_ANSI;
        // A sequence counts as evidence only if its lead byte comes before the last four bytes.
        // Example: in "abcd" followed by a three-byte sequence, n is 7 and the lead is at 4, which
        // is not below 3, so the result stays ANSI.
        if (i < n - 4) multiByte = true;
        // Skipping past the continuation bytes means a stray continuation byte right after a
        // complete sequence is read as a lead, and the result is ANSI.
        i += following;
    }
    return multiByte ? ENC_UTF8 : ENC_ANSI;
}

TEST(TextFileBuffer, DetectEncodingAgreesWithAPlainWalk) {
    // Long ASCII runs between the bytes that decide, so that every block path is taken.
    const unsigned char alphabet[] = {'a',  'a',  'a',  ' ',  '\n', 0,    0x80, 0xBF, 0xC0, 0xC3, 0xDF,
                                      0xE4, 0xEF, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF, 0xB8, 0xAD, 0xBB};
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator replays the same inputs on every run, so a
    // reported round can be reproduced. The shift drops the low bits, whose period is short in
    // such a generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    CTextFileBuffer buffer;
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 149, with up to five positions overwritten from the alphabet, so
        // most of each input is ASCII runs.
        std::string bytes(next() % 150, 'a');
        const std::size_t changes = bytes.empty() ? 0 : next() % 6;
        for (std::size_t k = 0; k < changes; ++k)
            bytes[next() % bytes.size()] = static_cast<char>(alphabet[next() % sizeof alphabet]);
        // About one round in four starts with FF FE so that the mark branch is exercised.
        if (next() % 4 == 0 && bytes.size() >= 2)
            bytes[0] = static_cast<char>(0xFF), bytes[1] = static_cast<char>(0xFE);
        // A threshold of 1, 2 or 3 moves the binary decision across the small zero-unit counts
        // these inputs can hold.
        buffer.binaryThreshold = static_cast<std::int32_t>(next() % 3 + 1);
        ASSERT_EQ(buffer.DetectEncoding(bytes.data(), bytes.size()), DetectByWalk(bytes, buffer.binaryThreshold))
            << "round " << round;
    }
}

TEST(TextFileBuffer, DetectEncodingSeesTheDecidingBytesAtEveryOffset) {
    // Each pattern at every offset of a longer ASCII text, so that it falls at the start,
    // inside and across the ends of the blocks the detector tests at once, and into the
    // last four bytes.
    const char* const patterns[] = {
        "\xE4\xB8\xAD",
        "\xC3\xA9",
        "\xF0\x9F\x98\x80",  // well formed
        "\xE0\x80\x80",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",  // overlong, surrogate, past the range
        "\xC0\x80",
        "\xC1\xBF",
        "\xF5\x80\x80\x80",
        "\xF8",
        "\xFF",  // never in UTF-8
        "\x80",
        "\xBF",
        "\xE4\xB8\xAD\xB8",  // stray continuation bytes
        "\xE4\xB8",
        "\xF0\x9F\x98",
        "\xC3\xE4\xB8\xAD",
        "\xE4\x41",          // cut or missing continuations
        "\xD6\xD0\xCE\xC4",  // CP936
    };
    CTextFileBuffer buffer;
    for (const char* pattern : patterns) {
        // replace may grow the string near the end, and resize cuts it back, so patterns also
        // appear truncated at the end, as cut sequences.
        for (std::size_t size : {40u, 150u, 300u}) {
            for (std::size_t offset = 0; offset < size; ++offset) {
                std::string bytes(size, 'a');
                bytes.replace(offset, std::strlen(pattern), pattern);
                bytes.resize(size);
                ASSERT_EQ(buffer.DetectEncoding(bytes.data(), bytes.size()),
                          DetectByWalk(bytes, buffer.binaryThreshold))
                    << "pattern at " << offset << " of " << size;
            }
        }
    }
}

TEST(TextFileBuffer, BinaryThresholdFollowsNulFactor) {
    // Four zero units in a 3 MiB file: binary by default, text with nulFactor 1 ((3+1) x 1).
    std::string bytes(3 << 20, 'a');
    // 3 << 20 bytes is 3 MiB. The pairs 16-17, 18-19, 20-21 and 22-23 become zero, which makes
    // four aligned zero units.
    for (int i = 0; i < 4; ++i) bytes[16 + 2 * i] = bytes[17 + 2 * i] = 0;
    CTextFileBuffer buffer;
    EXPECT_EQ(buffer.DetectEncoding(bytes.data(), bytes.size()), ENC_BINARY);
    // (3 MiB >> 20) + 1 = 4, times nulFactor 1, gives a threshold of 4. Four units are not more
    // than 4, so the file is no longer binary.
    buffer.binaryThreshold = static_cast<std::int32_t>((bytes.size() >> 20) + 1) * 1;
    EXPECT_NE(buffer.DetectEncoding(bytes.data(), bytes.size()), ENC_BINARY);
}

TEST(TextFileBuffer, ReadDecodesEachEncoding) {
    TempTree tree;
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t encoding;
        std::wstring text;
        bool mark;
    } cases[] = {
        {"one.txt", "x", ENC_ANSI, L"x", false},
        {"ffe.txt", Bytes({0xFF, 0xFE}), ENC_UTF16LE, L"", true},
        {"le.txt", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), ENC_UTF16LE, L"hi", true},
        {"be.txt", Bytes({0xFE, 0xFF, 0, 'h', 0, 'i'}), ENC_UTF16BE, L"hi", true},
        {"u8bom.txt", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87", ENC_UTF8, L"中文", true},
        {"u8.txt", "ab\xE4\xB8\xAD\xE6\x96\x87xyz", ENC_UTF8, L"ab中文xyz", false},
        {"gbk.txt", "\xD6\xD0\xCE\xC4", ENC_ANSI, L"中文", false},
        {"gbk-lookalike.txt", "1/3\t\xD7\xA3\xB8\xA3\xD3\xCD\n", ENC_ANSI, L"1/3\t祝福油\n", false},
        {"be-nomark.txt", Bytes({0, 'h', 0, 'i', 0, '!', 0, '?', 0, '\n', 0x4E, 0x2D}), ENC_UTF16BE, L"hi!?\n中",
         false},
        // A first unit U+00FF is a character, not a mark.
        {"yuml.txt", Bytes({0xFF, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0}), ENC_UTF16LE, L"\u00FFabcd", false},
    };
    for (const Case& c : cases) {
        const std::wstring path = tree.WriteFile(c.name, c.bytes);
        CTextFileBuffer buffer;
        std::int32_t encoding = -1;
        // Read returns the encoding both through the out parameter and in buffer.encoding, so both
        // are checked.
        EXPECT_TRUE(buffer.Read(path, encoding, false, &kRunning)) << c.name;
        EXPECT_EQ(encoding, c.encoding) << c.name;
        EXPECT_EQ(buffer.encoding, c.encoding) << c.name;
        EXPECT_EQ(buffer.text, c.text) << c.name;
        EXPECT_EQ(buffer.hasByteOrderMark, c.mark) << c.name;
        // fileName keeps only the name, not the folder path.
        EXPECT_EQ(buffer.fileName, platform::WidePath(c.name)) << c.name;
    }
}

TEST(TextFileBuffer, ReadFailuresAndForceUtf8) {
    TempTree tree;
    CTextFileBuffer buffer;
    std::int32_t encoding = -1;
    // A missing file fails and overwrites the -1 with ENC_UNKNOWN.
    EXPECT_FALSE(buffer.Read(tree.Path("missing.txt"), encoding, false, &kRunning));
    EXPECT_EQ(encoding, ENC_UNKNOWN);

    // Pure ASCII is ANSI unless UTF-8 is forced; binary stays binary.
    const std::wstring ascii = tree.WriteFile("a.txt", "plain");
    // The third argument forces UTF-8, so plain ASCII is reported as ENC_UTF8. The same buffer is
    // reused for the next read.
    EXPECT_TRUE(buffer.Read(ascii, encoding, true, &kRunning));
    EXPECT_EQ(encoding, ENC_UTF8);
    const std::wstring binary = tree.WriteFile("b.bin", Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    // Ten bytes with zero units at 2, 4 and 6 exceed the threshold. Forcing UTF-8 does not
    // override binary: Read still succeeds but builds no line ends.
    EXPECT_TRUE(buffer.Read(binary, encoding, true, &kRunning));
    EXPECT_EQ(encoding, ENC_BINARY);
    EXPECT_TRUE(buffer.lineEnds.empty());
}

TEST(TextFileBuffer, StopAtBinaryLeavesOnlyBinaryFilesUnread) {
    // A binary file is reported binary without its text; any other file reads as without the
    // stop. Zero units early, behind the first chunks, and as many as the threshold allows;
    // UTF-16 text, whose zero bytes form no zero unit, over several chunks.
    std::string late(700000, 'a');
    // 700000 letters, then six zeros, then "z" makes 700007 bytes. The units at 700000, 700002 and
    // 700004 all lie within i + 2 < n, so there are three.
    late += std::string(6, '\0');
    std::string wide;
    // Each letter is followed by a zero byte, so the zeros always sit in odd positions and never
    // pair into a zero unit.
    for (int i = 0; i < 200000; ++i) wide += std::string("x\0", 2);
    struct Case {
        const char* what;
        std::string bytes;
        bool binary;
    } cases[] = {
        {"zero units first", std::string(8, '\0') + "needle", true},
        {"zero units behind the first chunks", late + "z", true},
        {"two zero units", "needle" + std::string(4, '\0') + "x", false},
        {"three zero units, the last one ending an even count", "needle" + std::string(6, '\0'), false},
        {"UTF-16 text", "\xFF\xFE" + wide, false},
    };
    TempTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = tree.WriteFile("f.bin", c.bytes);
        CTextFileBuffer whole;
        std::int32_t wholeEncoding = -1;
        // The reference read runs without stopAtBinary. The stopping read must agree on the
        // encoding and fail only for binary files. For any other file it must give the same text
        // and line ends.
        const bool wholeRead = whole.Read(path, wholeEncoding, false, &kRunning);
        CTextFileBuffer stopping;
        stopping.stopAtBinary = true;
        std::int32_t encoding = -1;
        const bool read = stopping.Read(path, encoding, false, &kRunning);
        EXPECT_EQ(encoding, wholeEncoding);
        EXPECT_EQ(wholeEncoding == ENC_BINARY, c.binary);
        EXPECT_EQ(read, wholeRead && !c.binary);
        EXPECT_EQ(stopping.text, c.binary ? std::wstring() : whole.text);
        EXPECT_EQ(stopping.lineEnds, c.binary ? std::vector<std::int32_t>() : whole.lineEnds);
    }
}

TEST(TextFileBuffer, LargeFileLeftToTheMappingWithItsEncoding) {
    TempTree tree;
    const std::wstring utf8 = tree.WriteFile("big8.txt", "\xE4\xB8\xAD" + std::string(4000, 'a'));
    const std::wstring utf16 =
        tree.WriteFile("big16.txt", Bytes({0xFF, 0xFE, 'o', 0, 'k', 0}) + std::string(4000, '\0') + "z");
    CTextFileBuffer buffer;
    // The file is 4003 bytes, above the 1000-byte cap. Read returns false and leaves the text
    // empty, but still reports UTF-8.
    buffer.memoryCap = 1000;
    std::int32_t encoding = -1;
    EXPECT_FALSE(buffer.Read(utf8, encoding, false, &kRunning));
    EXPECT_EQ(encoding, ENC_UTF8);
    EXPECT_TRUE(buffer.text.empty());

    // UTF-16 is read whole however large (the byte mapping cannot search it).
    CTextFileBuffer wide;
    wide.memoryCap = 1000;
    // Zeros at offsets 6 to 4005 make 2000 zero units; a threshold of 1 << 20 keeps the file from
    // counting as binary.
    wide.binaryThreshold = 1 << 20;
    EXPECT_TRUE(wide.Read(utf16, encoding, false, &kRunning));
    EXPECT_EQ(encoding, ENC_UTF16LE);
    EXPECT_EQ(wide.text.substr(0, 2), L"ok");
    // size counts file bytes: a 2-byte mark, 4 bytes of text, 4000 zeros and 1 more byte give
    // 4007.
    EXPECT_EQ(wide.size, 4007u);
}

TEST(TextFileBuffer, LineEnds) {
    struct Case {
        std::wstring text;
        std::vector<std::int32_t> ends;
    } cases[] = {
        {L"a\r\nb\rc\n", {2, 4, 6}}, {L"ab", {2}}, {L"a\n\nb", {1, 2, 4}}, {L"\r", {0}}, {L"", {}},
    };
    // Each entry is the offset of a line's break, and CR LF counts once, at its LF. A last line
    // without a break ends one past its final character: "a\r\nb\rc\n" gives 2, 4 and 6.
    for (const Case& c : cases) {
        CTextFileBuffer buffer;
        // hasData is set by hand; the untouched buffer below shows that BuildLineEnds fails
        // without it.
        buffer.hasData = true;
        buffer.text = c.text;
        EXPECT_TRUE(buffer.BuildLineEnds(&kRunning));
        EXPECT_EQ(buffer.lineEnds, c.ends);
    }
    CTextFileBuffer empty;
    EXPECT_FALSE(empty.BuildLineEnds(&kRunning));
}

TEST(TextFileBuffer, EncodeBackKeepsEncodingAndMark) {
    struct Case {
        std::int32_t encoding;
        bool mark;
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {ENC_UTF16BE, true, L"hi", Bytes({0xFE, 0xFF, 0, 'h', 0, 'i'})},
        {ENC_UTF16BE, false, L"hi", Bytes({0, 'h', 0, 'i'})},
        {ENC_UTF16LE, true, std::wstring(L"a\0b", 3), Bytes({0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0})},
        {ENC_UTF8, true, L"中", "\xEF\xBB\xBF\xE4\xB8\xAD"},
        {ENC_UTF8, false, std::wstring(L"a\0b", 3), "a"},  // UTF-8 stops at the NUL
        {ENC_ANSI, false, std::wstring(L"\u4e2d\0b", 3), Bytes({0xD6, 0xD0, 0, 'b'})},
        {ENC_UTF16LE, false, L"\U0001F600", Bytes({0x3D, 0xD8, 0x00, 0xDE})},  // surrogates
    };
    for (const Case& c : cases) {
        CTextFileBuffer buffer;
        buffer.encoding = c.encoding;
        buffer.hasByteOrderMark = c.mark;
        // Encode leaves the bytes in data, with their count in size, and keeps the given wide text
        // in text.
        buffer.Encode(c.text);
        EXPECT_EQ(buffer.data.substr(0, buffer.size), c.bytes) << c.encoding;
        EXPECT_EQ(buffer.text, c.text);
    }
    // With no encoding set, Encode produces no bytes and keeps no text.
    CTextFileBuffer unknown;
    unknown.Encode(L"x");
    EXPECT_EQ(unknown.size, 0u);
    EXPECT_EQ(unknown.text, L"");
}

TEST(TextFileBuffer, RoundTripThroughFile) {
    TempTree tree;
    const std::string original = Bytes({0xFE, 0xFF, 0, 'a', 0, '\r', 0, '\n', 0x4E, 0x2D});
    const std::wstring path = tree.WriteFile("be.txt", original);
    CTextFileBuffer buffer;
    std::int32_t encoding = 0;
    ASSERT_TRUE(buffer.Read(path, encoding, false, &kRunning));
    EXPECT_EQ(buffer.text, L"a\r\n中");
    // The CR LF pair ends at offset 2, and the last line, which has one character, ends at 4.
    EXPECT_EQ(buffer.lineEnds, (std::vector<std::int32_t>{2, 4}));
    buffer.Encode(buffer.text);
    ASSERT_TRUE(buffer.WriteTo(tree.Path("out.txt")));
    // Encoding the decoded text with the kept encoding and mark gives back exactly the original
    // bytes.
    EXPECT_EQ(tree.ReadFile("out.txt"), original);

    // Replacing everything by nothing still writes the (empty) file.
    buffer.Encode(L"");
    EXPECT_TRUE(buffer.WriteTo(tree.Path("out.txt")));
    EXPECT_EQ(tree.ReadFile("out.txt"), Bytes({0xFE, 0xFF}));
    // A buffer that never ran Encode cannot be written.
    CTextFileBuffer never;
    EXPECT_FALSE(never.WriteTo(tree.Path("none.txt")));
}

TEST(Encoding, DecodeBytesAndNames) {
    EXPECT_EQ(DecodeBytes("\xD6\xD0", 2, ENC_ANSI), L"中");
    EXPECT_EQ(DecodeBytes("\xE4\xB8\xAD", 3, ENC_UTF8), L"中");
    EXPECT_EQ(DecodeBytes("\x2D\x4E", 2, ENC_UTF16LE), L"中");
    // The odd third byte is not decoded.
    EXPECT_EQ(DecodeBytes("\x4E\x2D\x00", 3, ENC_UTF16BE), L"中");
    EXPECT_EQ(SwapUnitBytes(u"\x4E2D"), u"\x2D4E");
    EXPECT_EQ(MessageToWide("bad \xE4\xB8\xAD"), L"bad 中");
}

TEST(MappedFile, OpensWholeFileAndThrowsOnMissing) {
    TempTree tree;
    CMappedFile mapping;
    mapping.Open(tree.WriteFile("m.txt", "abc"));
    ASSERT_EQ(mapping.size(), 3u);
    EXPECT_EQ(std::string(mapping.view(), 3), "abc");
    // An empty file maps to size 0 with a null view. A failed open below leaves the size at 0 as
    // well.
    mapping.Open(tree.WriteFile("empty.txt", ""));
    EXPECT_EQ(mapping.size(), 0u);
    EXPECT_EQ(mapping.view(), nullptr);
    EXPECT_THROW(mapping.Open(tree.Path("missing")), std::system_error);
    EXPECT_EQ(mapping.size(), 0u);
}

TEST(TextFileBuffer, DecodeBytesJoinsPairsAndMarksLoneSurrogates) {
    // Units drawn mostly from plain text with now and then a surrogate, paired or not, in
    // both byte orders; the platform decoder over the same units is the reference.
    const char16_t alphabet[] = {u'a', u'a', u'a', u'\n', 0x4E2D, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xFFFD, 0x00FF};
    std::uint32_t seed = 99;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 5000; ++round) {
        std::u16string units(next() % 80, u'a');
        for (std::size_t k = 0, n = units.empty() ? 0 : next() % 5; k < n; ++k)
            units[next() % units.size()] = alphabet[next() % (sizeof alphabet / sizeof alphabet[0])];
        std::string little, big;
        for (const char16_t u : units) {
            // Each unit is stored low byte first for LE and high byte first for BE, so both byte
            // orders must decode to the same text.
            little += static_cast<char>(u & 0xFF), little += static_cast<char>(u >> 8);
            big += static_cast<char>(u >> 8), big += static_cast<char>(u & 0xFF);
        }
        // The extra byte makes the length odd. The reference text leaves it out, so DecodeBytes
        // must drop it too.
        if (next() % 3 == 0) little += 'x', big += 'x';  // an odd last byte is left out
        const std::wstring expected = platform::DecodeUtf16(units);
        ASSERT_EQ(DecodeBytes(little.data(), little.size(), ENC_UTF16LE), expected) << "round " << round;
        ASSERT_EQ(DecodeBytes(big.data(), big.size(), ENC_UTF16BE), expected) << "round " << round;
    }
}
