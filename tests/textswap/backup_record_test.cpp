// The backup record file and the names around backups: time stamps, backup names, the
// header line, and reading lines back whatever their breaks.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/backup_files.h"
#include "textswap/backup_record.h"
#include "textswap/search_param.h"

#include "platform/files.h"

using namespace textswap;

namespace {

using content_test::ReadFile;
using content_test::WriteFile;

// One timestamp input and its expected text. The number is written in lower-case hex with no
// leading zeros, so 0x1a2c gives "1a2c" and 0 gives "0". The flag puts underscores between the
// date, time and number groups.
struct StampCase {
    int year, month, day, hour, minute, second;
    std::uint32_t number;
    bool underscores;
    std::wstring expected;
};

class TimestampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimestampTest, FormatsTheFields) {
    const StampCase& c = GetParam();
    EXPECT_EQ(MakeTimestampFor(c.year, c.month, c.day, c.hour, c.minute, c.second, c.number, c.underscores),
              c.expected);
}

// The underscored and packed forms are both covered, including a zero number and years past 2099,
// each checked against the exact string in the table.
INSTANTIATE_TEST_SUITE_P(Fields, TimestampTest,
                         ::testing::Values(StampCase{2025, 3, 5, 14, 7, 9, 0x1a2c, true, L"250305_140709_1a2c"},
                                           StampCase{2026, 3, 14, 15, 9, 26, 0x2f4, false, L"2603141509262f4"},
                                           StampCase{3007, 1, 2, 3, 4, 5, 0, true, L"070102_030405_0"},
                                           StampCase{5999, 12, 31, 23, 59, 59, 0xABC, false, L"9991231235959abc"},
                                           StampCase{6001, 1, 1, 0, 0, 0, 1, false, L"400101010000001"}));

// With the flag off, the backup sits beside the file with "_" + stamp + ".qvbak" added. With it
// on, the backup goes under the root in a folder named prefix + "_" + stamp, or just the stamp
// when the prefix is empty, keeping the relative path. A root of "/" gives no doubled slash.
TEST(BackupNamesTest, BesideTheFileAndInABackupFolder) {
    EXPECT_EQ(BackupPathFor(L"/r", L"/r/a/b.txt", L"S", false, L"Backup"), L"/r/a/b.txt_S.qvbak");
    EXPECT_EQ(BackupPathFor(L"/r", L"/r/a/b.txt", L"S", true, L"Backup"), L"/r/Backup_S/a/b.txt.qvbak");
    EXPECT_EQ(BackupPathFor(L"/r", L"/r/a/b.txt", L"S", true, L""), L"/r/S/a/b.txt.qvbak");
    EXPECT_EQ(BackupPathFor(L"/", L"/a/b.txt", L"S", true, L"B"), L"/B_S/a/b.txt.qvbak");
    EXPECT_EQ(RecordFilePathFor(L"/data/replaced", L"250305_140709_1a2c"), L"/data/replaced/250305_140709_1a2c.qvbak");
}

TEST(BackupRecordTest, HeaderLineMeasuresItsTextsInUtf16Units) {
    CSearchParam params;
    // The second root holds '|' and ':', which pass through unchanged because the length fields,
    // not separators, mark where each text ends.
    params.roots = {L"/srv/a", L"/b|c:"};
    params.searchText = L"x\r\n|y\U0001D11E";  // one character, two UTF-16 units
    params.replacementText = L"替换\n";
    params.includeSuffixes = L"txt;ini";
    const std::wstring options = std::to_wstring(params.OptionWord());
    // Each text is measured after its CR and LF are dropped. The roots become ":/srv/a:/b|c:"
    // (13), the search text "x|y" plus a pair (5), the replacement "替换" (2) and the suffixes
    // "txt;ini" (7). The last count is the length of the option word's decimal text.
    EXPECT_EQ(params.BuildHeaderLine(),
              L"0|13:5:2:7:" + std::to_wstring(options.size()) + L"|:/srv/a:/b|c:x|y\U0001D11E替换txt;ini" + options);
}

TEST(BackupRecordTest, WriterSeparatesLinesWithCrLfAfterAMark) {
    TempFolder dir;
    CBackupRecordWriter writer;
    // Writing before Create fails and puts nothing anywhere.
    EXPECT_FALSE(writer.WriteLine(1, L"a", L"b"));
    ASSERT_TRUE(writer.Create(dir / L"r.qvbak"));
    EXPECT_TRUE(writer.WriteLine(1, L"/p/文件.txt", L"/p/文件.txt_S.qvbak"));
    EXPECT_TRUE(writer.WriteLine(3, L"/new", L"/old"));
    writer.Close();
    // The file starts with the UTF-8 mark, fields are joined by '|', and CRLF comes only between
    // lines, so the last line has no break.
    EXPECT_EQ(ReadFile(dir.path() / "r.qvbak"),
              "\xEF\xBB\xBF"
              "1|/p/\xE6\x96\x87\xE4\xBB\xB6.txt|/p/\xE6\x96\x87\xE4\xBB\xB6.txt_S.qvbak\r\n3|/new|/old");
    // After Close the writer refuses lines again.
    EXPECT_FALSE(writer.WriteLine(1, L"a", L"b"));
}

// A path keeps its bytes through the record; a path with a field or line separator in it
// cannot be recorded, and nothing of its line is written.
TEST(BackupRecordTest, PathsKeepTheirBytesAndSeparatorsAreRefused) {
    TempFolder dir;
    CBackupRecordWriter writer;
    ASSERT_TRUE(writer.Create(dir / L"r.qvbak"));
    // These bytes are not valid UTF-8, and the record must write them back byte for byte.
    const std::wstring gbk = platform::WidePath("/p/\xb1\xe4\xc1\xbf.txt");
    EXPECT_TRUE(writer.WriteLine(1, gbk, gbk + L"_S.qvbak"));
    // Each separator is refused in either path field. This shows CanRecordPath and WriteLine
    // agree.
    for (const wchar_t* bad : {L"/p/a|b.txt", L"/p/a\nb.txt", L"/p/a\rb.txt"}) {
        EXPECT_FALSE(CanRecordPath(bad));
        EXPECT_FALSE(writer.WriteLine(1, bad, L"/p/x"));
        EXPECT_FALSE(writer.WriteLine(2, L"/p/x", bad));
    }
    writer.Close();
    // The refused calls left no partial line: only the first line and no trailing break.
    EXPECT_EQ(ReadFile(dir.path() / "r.qvbak"),
              "\xEF\xBB\xBF"
              "1|/p/\xb1\xe4\xc1\xbf.txt|/p/\xb1\xe4\xc1\xbf.txt_S.qvbak");

    CBackupRecordReader reader;
    ASSERT_TRUE(reader.Open(dir / L"r.qvbak"));
    std::wstring line;
    ASSERT_TRUE(reader.ReadLine(line));
    // The reader maps the stored bytes back to the same wide path the writer got.
    EXPECT_EQ(line, L"1|" + gbk + L"|" + gbk + L"_S.qvbak");
}

// The name becomes the test's name through the suite's name generator.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::wstring> lines;
};

class RecordReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReaderTest, ReadsEveryKindOfBreakTheSame) {
    TempFolder dir;
    WriteFile(dir.path() / "r.qvbak", GetParam().bytes);
    CBackupRecordReader reader;
    ASSERT_TRUE(reader.Open(dir / L"r.qvbak"));
    std::vector<std::wstring> lines;
    std::wstring line;
    while (reader.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, GetParam().lines);
    // CountLineFeeds counts every '\n' byte, not lines. For "a\n\nb" that is 2 against 3 lines,
    // and for "a\nb\n" it is 2 against 2.
    EXPECT_EQ(CountLineFeeds(dir / L"r.qvbak"),
              static_cast<std::int32_t>(std::count(GetParam().bytes.begin(), GetParam().bytes.end(), '\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, RecordReaderTest,
    ::testing::Values(ReadCase{"CrLf",
                               "\xEF\xBB\xBF"
                               "a\r\nb",
                               {L"a", L"b"}},
                      ReadCase{"Lf",
                               "\xEF\xBB\xBF"
                               "a\nb\n",
                               {L"a", L"b"}},
                      ReadCase{"NoMark", "a\r\nb\r\n", {L"a", L"b"}},
                      ReadCase{"EmptyLine", "a\n\nb", {L"a", L"", L"b"}},
                      // Bytes of a name that is no UTF-8 come back as the escapes they were written from.
                      ReadCase{"NotUtf8", "\xff\xfe\nok", {std::wstring{wchar_t(0xDCFF), wchar_t(0xDCFE)}, L"ok"}},
                      ReadCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
