#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/mapping.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::wstring& path, const std::string& text) {
    std::ofstream(fs::path(path), std::ios::binary) << text;
}

TEST(Files, EntryAttributesMapFromPosix) {
    TempFolder dir;
    WriteText(dir / L".hidden", "x");
    WriteText(dir / L"plain.txt", "hello");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink(dir.path() / "sub", dir.path() / "link");
    platform::SetReadOnly(dir / L"plain.txt", true);

    platform::EntryInfo info;
    ASSERT_TRUE(platform::GetEntryInfo(dir / L".hidden", info));
    EXPECT_TRUE(info.isHidden);
    ASSERT_TRUE(platform::GetEntryInfo(dir / L"plain.txt", info));
    EXPECT_TRUE(info.isReadOnly);
    EXPECT_FALSE(info.isHidden);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.name, L"plain.txt");
    ASSERT_TRUE(platform::GetEntryInfo(dir / L"link", info));
    EXPECT_TRUE(info.isReparsePoint);
    EXPECT_FALSE(info.isFolder);
    EXPECT_TRUE(platform::IsFolder(dir / L"link"));
    EXPECT_FALSE(platform::GetEntryInfo(dir / L"missing", info));

    std::set<std::wstring> names;
    platform::FolderListing listing;
    ASSERT_TRUE(listing.Open(dir.wide()));
    while (listing.Next(info)) names.insert(info.name);
    EXPECT_EQ(names, (std::set<std::wstring>{L".hidden", L"plain.txt", L"sub", L"link"}));
}

TEST(Files, MoveCopyDeleteAndTimes) {
    TempFolder dir;
    WriteText(dir / L"a", "new");
    WriteText(dir / L"b", "old");
    EXPECT_FALSE(platform::MoveNoReplace(dir / L"a", dir / L"b"));
    EXPECT_TRUE(platform::MoveReplace(dir / L"a", dir / L"b"));
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(dir / L"b", content));
    EXPECT_EQ(content, "new");
    EXPECT_FALSE(platform::PathExists(dir / L"a"));

    EXPECT_TRUE(platform::CopyFileTo(dir / L"b", dir / L"c", true));
    EXPECT_FALSE(platform::CopyFileTo(dir / L"b", dir / L"c", true));
    EXPECT_TRUE(platform::CopyFileTo(dir / L"b", dir / L"c", false));

    const platform::FileTime when = platform::FileTimeFromUnix(1'600'000'000, 0);
    ASSERT_TRUE(platform::SetFileTimes(dir / L"c", when, when));
    platform::EntryInfo info;
    ASSERT_TRUE(platform::GetEntryInfo(dir / L"c", info));
    EXPECT_EQ(info.writeTime, when);
    EXPECT_EQ(platform::UnixSecondsFromFileTime(info.writeTime), 1'600'000'000);

    EXPECT_TRUE(platform::DeleteFileAt(dir / L"c"));
    EXPECT_FALSE(platform::DeleteFileAt(dir / L"c"));
    EXPECT_TRUE(platform::MakeFolder(dir / L"d"));
    EXPECT_FALSE(platform::MakeFolder(dir / L"d"));
    EXPECT_FALSE(platform::DeleteFileAt(dir / L"d"));
    EXPECT_TRUE(platform::RemoveEmptyFolder(dir / L"d"));
}

TEST(Files, WriteFileAtomicallyKeepsModeAndLeavesNoTemporary) {
    TempFolder dir;
    WriteText(dir / L"f", "before");
    ::chmod((dir.path() / "f").c_str(), 0640);
    const std::string text = "after";
    ASSERT_TRUE(platform::WriteFileAtomically(dir / L"f", text.data(), text.size()));
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(dir / L"f", content));
    EXPECT_EQ(content, "after");
    EXPECT_EQ(fs::status(dir.path() / "f").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, FindNameNoCase) {
    TempFolder dir;
    WriteText(dir / L"MonGen.txt", "x");
    EXPECT_EQ(platform::FindNameNoCase(dir.wide(), L"mongen.TXT"), dir / L"MonGen.txt");
    EXPECT_EQ(platform::FindNameNoCase(dir.wide(), L"MonGen.txt"), dir / L"MonGen.txt");
    EXPECT_EQ(platform::FindNameNoCase(dir.wide(), L"other.txt"), L"");
}

TEST(Mapping, MapsWholeFileEmptyFileAndRefusesLimit) {
    TempFolder dir;
    WriteText(dir / L"f", "abcdef");
    WriteText(dir / L"empty", "");
    platform::MappedFile m;
    ASSERT_TRUE(m.Open(dir / L"f"));
    EXPECT_EQ(std::string(m.data(), m.size()), "abcdef");
    ASSERT_TRUE(m.Open(dir / L"empty"));
    EXPECT_EQ(m.size(), 0u);
    EXPECT_FALSE(m.Open(dir / L"f", 3));
    EXPECT_FALSE(m.Open(dir / L"missing"));
    EXPECT_FALSE(m.Open(dir.wide()));
}

}  // namespace
