// Rewriting file contents through whole replace jobs: every encoding written back in its own
// encoding and mark, bytes outside the hits untouched, placeholders and sequences per file,
// attributes and times kept, and no leftovers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../support/temp_folder.h"
#include "platform/files.h"
#include "support/content_job.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;

// Runs once for each case AllEncodingCases gives: an encoding, and whether the file carries a
// mark.
class EncodingReplaceTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingReplaceTest, WritesBackInTheFilesOwnEncodingAndMark) {
    const EncodingCase& c = GetParam();
    TempFolder dir;
    // Line ends of three kinds, with a lone CR at the very end; the rewrite must give back the
    // same bytes around each hit. In plain text the $1 is copied as it stands.
    WriteFile(dir.path() / "f.txt", Encode(L"第一行\r\n中文 needle 字\nlast needle\r", c.encoding, c.mark));
    Job job(kReplaceNoBackup);
    ASSERT_TRUE(job.Replace(dir.wide(), L"needle", L"针$1"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), Encode(L"第一行\r\n中文 针$1 字\nlast 针$1\r", c.encoding, c.mark));
    const CSearchFileItem* item = job.ResultFor(dir / L"f.txt");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitCount, 2u);
    // No file with the .qvrepl extension may remain in the folder once the job is done.
    EXPECT_TRUE(content_test::FilesWithExtension(dir.path(), ".qvrepl").empty());
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingReplaceTest, ::testing::ValuesIn(content_test::AllEncodingCases()),
                         content_test::EncodingCaseName);

TEST(ContentReplaceTest, BytesThatDoNotDecodeStayAsTheyWere) {
    TempFolder dir;
    // 0x80 and a lone lead byte are not CP936 text; a rewrite from decoded text would turn
    // them into "?".
    const std::string before = std::string("key=old\n\x80\xff value\n", 17) + Encode(L"中文 old\n", ENC_ANSI) + "\x81";
    WriteFile(dir.path() / "f.txt", before);
    Job job(kReplaceNoBackup);
    ASSERT_TRUE(job.Replace(dir.wide(), L"old", L"new"));
    // The expected bytes are the old ones with each old changed in place: the one on the first
    // line and the one after 中文. Every other byte, 0x80, 0xFF and the final 0x81 included, stays.
    std::string expected = before;
    // Each pass finds the next old; the loop ends because new holds no old.
    for (std::size_t at; (at = expected.find("old")) != std::string::npos;) expected.replace(at, 3, "new");
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), expected);
}

TEST(ContentReplaceTest, SequencesAndPlaceholdersRestartInEveryFile) {
    TempFolder dir;
    WriteFile(dir.path() / "a.txt", "x x\n");
    WriteFile(dir.path() / "sub" / "b.ini", "x\nx\nx\n");
    WriteFile(dir.path() / "README", "x\n");
    Job job(kReplaceNoBackup);
    // ${count02} gives a two-digit number that restarts at 01 in each file: a.txt has two hits and
    // b.ini three. README has no extension and keeps ${filename}.${fileext} as written, while its
    // count is still expanded.
    ASSERT_TRUE(job.Replace(dir.wide(), L"x", L"${filename}.${fileext}#${count02}"));
    EXPECT_EQ(ReadFile(dir.path() / "a.txt"), "a.txt#01 a.txt#02\n");
    EXPECT_EQ(ReadFile(dir.path() / "sub" / "b.ini"), "b.ini#01\nb.ini#02\nb.ini#03\n");
    EXPECT_EQ(ReadFile(dir.path() / "README"), "${filename}.${fileext}#01\n");
}

TEST(ContentReplaceTest, FilePathPlaceholderAndLiteralEscapes) {
    TempFolder dir;
    WriteFile(dir.path() / "p.txt", "x\n");
    Job job(kReplaceNoBackup);
    // Traced: ${filepath} becomes the whole path; a backslash before ${ keeps the placeholder as
    // text, so \${filepath} gives ${filepath} and \${count} gives ${count}; ${count(7)} starts the
    // sequence at 7, so the one hit gives 7.
    ASSERT_TRUE(job.Replace(dir.wide(), L"x", L"${filepath}|\\${filepath}|\\${count}|${count(7)}"));
    EXPECT_EQ(ReadFile(dir.path() / "p.txt"), (dir.path() / "p.txt").string() + "|${filepath}|${count}|7\n");
}

TEST(ContentReplaceTest, FileWithoutHitsIsLeftAlone) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "nothing\n");
    const auto before = fs::last_write_time(dir.path() / "f.txt");
    // The pause lets any rewrite show as a later write time; the check below fails if the file
    // without hits is touched.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Job job(content_test::kWindowReplaceOptions);
    ASSERT_TRUE(job.Replace(dir.wide(), L"needle", L"pin"));
    EXPECT_TRUE(job.Results().empty());
    EXPECT_EQ(fs::last_write_time(dir.path() / "f.txt"), before);
    EXPECT_EQ(content_test::Snapshot(dir.path()).size(), 1u);
}

TEST(ContentReplaceTest, ReadOnlyFileStaysReadOnlyAndKeepsItsTimes) {
    TempFolder dir;
    const fs::path file = dir.path() / "ro.txt";
    WriteFile(file, "old\n");
    platform::EntryInfo before;
    ASSERT_TRUE(platform::GetEntryInfo(file.wstring(), before));
    // The write time is moved back, so a rewrite that did not put it back would be seen; both
    // times are set to the same value.
    const platform::FileTime written = before.writeTime - 10'000'000LL * 3600;
    ASSERT_TRUE(platform::SetFileTimes(file.wstring(), written, written));
    // Owner and group may only read. The job must still write the file and must leave the same
    // bits behind.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    Job job(content_test::kWindowReplaceOptions | 0x1000);
    ASSERT_TRUE(job.Replace(dir.wide(), L"old", L"new"));
    EXPECT_EQ(ReadFile(file), "new\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::group_read);
    platform::EntryInfo after;
    ASSERT_TRUE(platform::GetEntryInfo(file.wstring(), after));
    EXPECT_EQ(after.writeTime, written);
    EXPECT_TRUE(after.isReadOnly);
}

TEST(ContentReplaceTest, WholeWordsReplaceOnlyWholeWords) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "ab abc ab\n");
    // Here 0x2 gives whole words, as the expectations show: ab alone is replaced, and the ab
    // inside abc is not.
    Job job(kReplaceNoBackup | 0x2);
    ASSERT_TRUE(job.Replace(dir.wide(), L"ab", L"X"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), "X abc X\n");

    // The same job runs again on new contents. #IF counts as whole only where no word character
    // touches it, so X#IFY stays.
    WriteFile(dir.path() / "f.txt", "#IF X#IFY #IF\n");
    ASSERT_TRUE(job.Replace(dir.wide(), L"#IF", L"#ELSE"));
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), "#ELSE X#IFY #ELSE\n");
}

TEST(ContentReplaceTest, ReplacementTheEncodingCannotHoldLeavesTheFileUnchanged) {
    // 한 has no form in CP936: writing it would put "?" in the file. The first file is
    // decoded in memory, the second (a byte that does not decode) is rewritten in its bytes,
    // the third inserts a file name that CP936 cannot hold; the UTF-8 file can take all.
    TempFolder dir;
    // Record files go to a folder of their own, so each case's folder holds nothing but its file,
    // and the count of one below shows that no backup or temporary file is left.
    const TempFolder records;
    struct Case {
        const char* name;  // UTF-8
        std::string before;
        std::wstring replacement;
        std::string after;  // "" when the file must stay as it was
    } cases[] = {
        {"decoded.txt", Encode(L"中文 needle\n", ENC_ANSI), L"한", ""},
        {"undecodable.txt", "\x80 needle\n", L"한", ""},
        {"名한.txt", Encode(L"中文 needle\n", ENC_ANSI), L"${filename}", ""},
        {"utf8.txt", Encode(L"中文 needle\n", ENC_UTF8), L"한", Encode(L"中文 한\n", ENC_UTF8)},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / c.name;
        WriteFile(file, c.before);
        Job job(content_test::kWindowReplaceOptions);
        // Each case gets its own record path, named after the case file with .qvbak appended.
        job.engine().recordFilePath = platform::WidePath((records.path() / c.name).string() + ".qvbak");
        ASSERT_TRUE(job.Replace(folder.wide(), L"needle", c.replacement));
        const CSearchFileItem* item = job.ResultFor(platform::WidePath(file.string()));
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->hitCount, 1u);
        // The end count tells a refused file from a changed one.
        const CSearchProgress ended = job.engine().GetProgress(4);
        // secondCount is 1 only for the UTF-8 file, which is changed; each refused file adds 1 to
        // unchangedCount instead.
        EXPECT_EQ(ended.secondCount, c.after.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(ended.unchangedCount, c.after.empty() ? 1 : 0) << c.name;
        if (c.after.empty()) {
            EXPECT_EQ(content_test::Snapshot(folder.path()).size(), 1u) << "no backup, no temporary file";
            EXPECT_EQ(ReadFile(file), c.before);
            EXPECT_EQ(item->errorText, kUnencodableReplacementText);
        } else {
            EXPECT_EQ(ReadFile(file), c.after);
            EXPECT_EQ(item->errorText, L"");
        }
    }
}

TEST(ContentReplaceTest, BackupBesideTheFileHoldsTheOldContents) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "old\n");
    Job job(content_test::kWindowReplaceOptions);
    job.engine().recordFilePath = dir / L"record.qvbak";
    // With | appended to the root, the folder is expected to hold two .qvbak files after the job.
    ASSERT_TRUE(job.Replace(dir.wide() + L"|", L"old", L"new"));
    const auto backups = content_test::FilesWithExtension(dir.path(), ".qvbak");
    ASSERT_EQ(backups.size(), 2u);  // the backup and the record file
    for (const auto& backup : backups) {
        // The record file is passed over; any other .qvbak file must hold the contents from before
        // the replace.
        if (backup.filename() != "record.qvbak") {
            EXPECT_EQ(ReadFile(backup), "old\n");
        }
    }
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), "new\n");
}

}  // namespace
