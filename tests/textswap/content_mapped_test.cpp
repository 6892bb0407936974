// Files above the memory cap are searched in their stored bytes through a mapping: byte
// offsets turned into lines afterwards, 0-based byte columns, clipped lengths, the UTF-16
// form with both alignments, and byte-exact rewrites.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "platform/files.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"

using namespace foundation;
using namespace textswap;

namespace {

using namespace content_test;

// Option bit added to a job's options wherever a test must reach a UTF-16 form of a file above the
// cap; the replace tests add it to their replace options as well.
constexpr std::uint32_t kTryAllEncodings = 0x100;

class MappedTest : public ::testing::Test {
protected:
    // Every test starts with the 6-byte cap, so the files it writes go through the mapping; a test
    // that needs other limits calls SetLimits or SetMappedBytes again at its start.
    void SetUp() override { SetLimits(ContentLimits{}); }
    // Puts the default limits back, so no later test runs with the small cap or a small mapping
    // step.
    void TearDown() override { SetContentLimitsForTests(ContentLimits{}); }
    // Every file of more than 6 bytes is too large to decode (UTF-16 files are read whole
    // all the same, so the UTF-16 forms are reached through the try-all option).
    static void SetLimits(ContentLimits limits, std::uint64_t cap = 6) {
        // The limits come by value, so a caller's other fields stay as given while the cap is
        // always overwritten; SetLimits(ContentLimits{}, 8), for example, leaves every other limit
        // at its default.
        limits.memoryCap = cap;
        SetContentLimitsForTests(limits);
    }
    // The mapping moves through the file `bytes` at a time.
    static void SetMappedBytes(std::size_t bytes) {
        // Starts from the defaults so that only the step differs; the 6-byte cap still comes from
        // SetLimits, which keeps a 10-byte file on the mapped path.
        ContentLimits limits;
        limits.mappedBytes = bytes;
        SetLimits(limits);
    }
    // Type 2 and regex mode are set together to ask for an expression; the binary threshold test
    // uses type 1 when it wants plain text.
    static void UseRegex(Job& job) {
        job.engine().searchType = 2;
        job.engine().regexMode = true;
    }
    TempFolder dir;
};

TEST_F(MappedTest, ByteHitsGetLinesZeroBasedColumnsAndLineTexts) {
    Job job(kAllHits);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", "a\r\nb\nhit", L"hit");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, ENC_ANSI);
    EXPECT_EQ(item->hitLines, std::vector<std::int32_t>{3});
    EXPECT_EQ(item->hitColumns, std::vector<std::int32_t>{0});
    EXPECT_EQ(item->hitLengths, std::vector<std::int32_t>{3});
    EXPECT_EQ(item->lineTexts.at(3), L"hit");
}

TEST_F(MappedTest, Utf8ColumnsCountBytesWhileLineTextIsDecoded) {
    // A cap of 8 still leaves the 17-byte file mapped. The two bytes of é come before =, so hit
    // sits at byte column 3 rather than character 2, while the line text is decoded and keeps its
    // line feed because another line follows.
    SetLimits(ContentLimits{}, 8);
    Job job(kAllHits);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", "\xC3\xA9=hit\nmore text\n", L"hit");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, ENC_UTF8);
    EXPECT_EQ(item->hitColumns, std::vector<std::int32_t>{3});
    EXPECT_EQ(item->lineTexts.at(1), L"\u00e9=hit\n");
}

TEST_F(MappedTest, LongLineKeepsNoTextAndLengthZero) {
    Job job(kAllHits);
    const CSearchFileItem* item =
        job.SearchWritten(dir.path() / "f.txt", std::string(4990, 'a') + "hit" + std::string(7, 'b') + "\nx\n", L"hit");
    ASSERT_NE(item, nullptr);
    // The first line is 5000 bytes before its break: the column still counts all 4990 bytes ahead
    // of the hit, but the line keeps no text and the hit length is given as 0.
    EXPECT_EQ(item->hitColumns, std::vector<std::int32_t>{4990});
    EXPECT_EQ(item->hitLengths, std::vector<std::int32_t>{0});
    EXPECT_EQ(item->lineTexts.at(1), L"");
}

TEST_F(MappedTest, Cp936ReplaceIsByteExactAndTrailBytesStayLiteral) {
    // 乗 ends in the byte 0x5C (a backslash) and 乕 in 0x5B (an opening bracket). The cap
    // lets the detector see the byte 0xFE of 二, which tells CP936 from UTF-8.
    SetLimits(ContentLimits{}, 20);
    // The 0x80 after the encoded lines is a byte CP936 cannot decode; it must reach the rewritten
    // file unchanged, together with the tail after it.
    const std::string before = Encode(L"头 乗 乕 中\r\n第二行 乗\r\n", ENC_ANSI) + "\x80tail";
    WriteFile(dir.path() / "f.txt", before);
    Job job(kReplaceNoBackup);
    // In plain-text mode the $1 and the backslash of the replacement are written as they stand.
    // Only the first line holds 乗 乕, so the lone 乗 on the second line stays.
    ASSERT_TRUE(job.Replace(dir.wide(), L"乗 乕", L"俓$1\\"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), Encode(L"头 俓$1\\ 中\r\n第二行 乗\r\n", ENC_ANSI) + "\x80tail");
}

TEST_F(MappedTest, ReplaceAcrossWindowsRewritesEveryWindow) {
    // With a 4-byte step and the 6-byte cap, the x at bytes 0, 5 and 8 lie in three different
    // steps. ${count} runs on across them, giving 1, 2 and 3, and every step is written back.
    SetMappedBytes(4);
    WriteFile(dir.path() / "f.txt", "xaaaaxaaxa");
    Job job(kReplaceNoBackup);
    ASSERT_TRUE(job.Replace(dir.wide(), L"x", L"YY${count}"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), "YY1aaaaYY2aaYY3a");
}

TEST_F(MappedTest, FirstWindowOfExactMultipleIsEmpty) {
    // The file is exactly one step long and the hit covers all ten bytes, so the hit is found only
    // if that full step is searched as one piece.
    SetMappedBytes(10);
    WriteFile(dir.path() / "f.txt", "0123456789");
    Job job(kAllHits);
    ASSERT_TRUE(job.Search(dir.wide(), L"0123456789"));
    EXPECT_EQ(job.Results().size(), 1u);
}

TEST_F(MappedTest, WholeWordKeywordInBytesAndUtf16) {
    const struct {
        const wchar_t* name;
        std::int32_t encoding;
        std::uint32_t extra;
    } cases[] = {{L"bytes.txt", ENC_ANSI, 0}, {L"units.txt", ENC_UTF16LE, kTryAllEncodings}};
    for (const auto& c : cases) {
        // A fresh folder for each case, so each job sees only its own file.
        TempFolder folder;
        WriteFile(folder.path() / c.name, Encode(L"X#IFY\n #IF\n", c.encoding, c.encoding == ENC_UTF16LE));
        // Bit 0x2 is the same bit the WholeWords option cases of the search tests add.
        Job job(kAllHits | 0x2 | c.extra);
        ASSERT_TRUE(job.Search(folder.wide(), L"#IF"));
        const CSearchFileItem* item = job.ResultFor(folder / c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->hitCount, 1u) << c.name;
        EXPECT_EQ(item->hitLines, std::vector<std::int32_t>{2}) << c.name;
    }
}

TEST_F(MappedTest, TextModeFindsPunctuationInUtf16) {
    Job job(kAllHits | kTryAllEncodings);
    const CSearchFileItem* item =
        job.SearchWritten(dir.path() / "f.txt", Encode(L"line one\nkey = a.b (c)\n", ENC_UTF16LE, true), L"a.b (c)");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, ENC_UTF16LE);
    EXPECT_EQ(item->hitCount, 1u);
}

TEST_F(MappedTest, RegexModeUtf16FileWithOneHit) {
    Job job(kAllHits | kTryAllEncodings);
    UseRegex(job);
    const CSearchFileItem* item =
        job.SearchWritten(dir.path() / "f.txt", Encode(L"first\r\nval=42;\r\n", ENC_UTF16LE, true), L"val=\\d+");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitCount, 1u);
    EXPECT_EQ(item->hitLines, std::vector<std::int32_t>{2});
    EXPECT_EQ(item->hitColumns, std::vector<std::int32_t>{0});
    EXPECT_EQ(item->hitLengths, std::vector<std::int32_t>{6});
    EXPECT_EQ(item->encoding, ENC_UTF16LE);
    EXPECT_EQ(item->lineTexts.at(2), L"val=42;\r\n");
}

TEST_F(MappedTest, RegexModeLargeAnsiFileIsNotSearched) {
    // 21 bytes in a one-byte encoding, above the cap: with an expression the file gets no result,
    // though val=42 would match it.
    WriteFile(dir.path() / "f.txt", "val=42 and more text\n");
    Job job(kAllHits);
    UseRegex(job);
    ASSERT_TRUE(job.Search(dir.wide(), L"val=\\d+"));
    EXPECT_TRUE(job.Results().empty());
}

TEST_F(MappedTest, OddStartFindsUtf16TextAtAnOddOffset) {
    // The one byte in front puts every UTF-16 unit of the text at an odd byte offset, so pairs
    // read from byte 0 straddle two units; the single hit shows that units are also read starting
    // at byte 1.
    Job job(kAllHits | kTryAllEncodings);
    UseRegex(job);
    const CSearchFileItem* item = job.SearchWritten(
        dir.path() / "f.bin", std::string("\x01", 1) + Encode(L"xx needle xx", ENC_UTF16LE) + std::string(8, '\0'),
        L"ne+dle");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, ENC_UTF16LE);
    EXPECT_EQ(item->hitCount, 1u);
}

TEST_F(MappedTest, Utf16ReplaceKeepsTheLeftOutLastByte) {
    // The mark and the text fill whole units, and the extra byte makes the length odd. That last
    // byte belongs to no unit, and the rewrite must still append it after the changed units.
    const std::string tail("\x07", 1);
    WriteFile(dir.path() / "f.txt", Encode(L"x needle x", ENC_UTF16LE, true) + tail);
    Job job(kReplaceNoBackup | kTryAllEncodings);
    UseRegex(job);
    ASSERT_TRUE(job.Replace(dir.wide(), L"ne+dle", L"pin"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), Encode(L"x pin x", ENC_UTF16LE, true) + tail);
}

TEST_F(MappedTest, BigEndianUtf16RoundTripsThroughTheUnitForm) {
    WriteFile(dir.path() / "f.txt", Encode(L"a\nkey=1\nkey=2\n", ENC_UTF16BE, true));
    Job job(kReplaceNoBackup | kTryAllEncodings);
    UseRegex(job);
    // In regex mode the group is expanded, so key=1 becomes k1, unlike the literal $1 of the
    // plain-text replaces. The file must come back big-endian with its mark.
    ASSERT_TRUE(job.Replace(dir.wide(), L"key=(\\d)", L"k$1"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), Encode(L"a\nk1\nk2\n", ENC_UTF16BE, true));
}

TEST_F(MappedTest, TryAllEncodingsKeepsTheFirstCandidateWithHits) {
    // A UTF-8 file without a mark, above the cap: of the forms tried, the result keeps UTF-8, the
    // encoding in which 中文 is found.
    Job job(kAllHits | kTryAllEncodings);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", Encode(L"前缀 中文 后缀", ENC_UTF8), L"中文");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, ENC_UTF8);
}

TEST_F(MappedTest, ReplacementTheEncodingCannotHoldLeavesTheBytesUnchanged) {
    const std::string before = Encode(L"中文 needle\r\nneedle\r\n", ENC_ANSI);
    // Two ways to need a character CP936 lacks: 한 itself, or a path holding 한 through ${filepath}.
    // Either way the file keeps its bytes and the folder holds only the file, while the item still
    // counts both hits and carries the error text.
    for (const std::wstring replacement : {L"한", L"${filepath}"}) {
        TempFolder folder;
        const std::filesystem::path file = folder.path() / "名한.txt";
        WriteFile(file, before);
        Job job(kReplaceNoBackup);
        ASSERT_TRUE(job.Replace(folder.wide(), L"needle", replacement));
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_EQ(content_test::Snapshot(folder.path()).size(), 1u);
        const CSearchFileItem* item = job.ResultFor(platform::WidePath(file.string()));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->encoding, ENC_ANSI);
        EXPECT_EQ(item->hitCount, 2u);
        EXPECT_EQ(item->errorText, kUnencodableReplacementText);
    }
}

TEST_F(MappedTest, StoppedJobLeavesFilesAndNoTemporaryFile) {
    WriteFile(dir.path() / "f.txt", "old old old\n");
    Job job(kReplaceNoBackup);
    job.engine().callback = [](int code, int, const void* data, void* user) {
        // Stop as soon as the file is taken up.
        if (code == SEARCH_FILE && data) static_cast<CSearchImpl*>(user)->running = 0;
        return 0;
    };
    // The callback casts userData to CSearchImpl, so userData must point at the engine.
    // notifyEachFile makes the engine report each file, and that report is where the stop is set.
    job.engine().userData = &job.engine();
    job.engine().notifyEachFile = true;
    // Replace still returns true. The stop must leave the file as it was, with no other entry in
    // the folder.
    ASSERT_TRUE(job.Replace(dir.wide(), L"old", L"new"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), "old old old\n");
    EXPECT_EQ(content_test::Snapshot(dir.path()).size(), 1u);
}

}  // namespace
