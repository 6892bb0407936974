/*
 * Exercises the platform file functions on a temporary folder: entry flags mapped from POSIX,
 * folder listings, conversion between wide names and native bytes, moves, copies, deletes, file
 * times, content and identity comparison, atomic writes, case-insensitive lookup and MappedFile.
 * Tests with several inputs loop over a table of cases and tag each failure with the case's name.
 * The hook set through FolderListing::SetOpenFailureForTests stays in effect until cleared, so its
 * test clears it with nullptr before its last check.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/mapping.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Truncates any old content, and a failed open passes silently, which the missing-folder case
// below relies on.
void WriteText(const std::wstring& path, const std::string& text) {
    std::ofstream(fs::path(path), std::ios::binary) << text;
}

// A leading dot maps to isHidden and SetReadOnly maps to isReadOnly. For a symbolic link to a
// folder, GetEntryInfo describes the link itself (isReparsePoint, not isFolder), while IsFolder
// follows it to the folder.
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
    // The set compares equal only if the listing yields exactly these four names, so it reports
    // neither the folder itself nor its parent.
    ASSERT_TRUE(listing.Open(dir.wide()));
    while (listing.Next(info)) names.insert(info.name);
    EXPECT_EQ(names, (std::set<std::wstring>{L".hidden", L"plain.txt", L"sub", L"link"}));
}

// A name with a byte that is no UTF-8 beside the name U+FFFD: the listing tells them apart,
// and every operation on a listed name acts on that entry and no other.
TEST(Files, NamesThatAreNoUtf8KeepTheirBytes) {
    TempFolder dir;
    const std::string rawName = "\xff.txt";                  // byte 0xFF
    const std::string replacementName = "\xef\xbf\xbd.txt";  // U+FFFD
    const std::string gbkName = "\xb1\xe4\xc1\xbf.txt";      // GBK for 变量
    std::ofstream(dir.path() / rawName, std::ios::binary) << "raw";
    std::ofstream(dir.path() / replacementName, std::ios::binary) << "replacement";
    std::ofstream(dir.path() / gbkName, std::ios::binary) << "gbk";

    std::set<std::wstring> names;
    platform::FolderListing listing;
    platform::EntryInfo info;
    ASSERT_TRUE(listing.Open(dir.wide()));
    while (listing.Next(info)) names.insert(info.name);
    // Three names, not two: the raw byte must not turn into U+FFFD and collide with the second
    // file.
    ASSERT_EQ(names.size(), 3u);
    for (const std::wstring& name : names) {
        // Each listed wide name converts back to the exact bytes on disk, and those bytes convert
        // forward again to the same wide name.
        const std::string bytes = platform::NativePath(name);
        EXPECT_TRUE(bytes == rawName || bytes == replacementName || bytes == gbkName) << bytes;
        EXPECT_EQ(platform::WidePath(bytes), name);
    }

    const std::wstring raw = platform::JoinPath(dir.wide(), platform::WidePath(rawName));
    std::string contents;
    ASSERT_TRUE(platform::ReadWholeFile(raw, contents));
    EXPECT_EQ(contents, "raw");
    // Moving and then deleting the raw name must leave the file named with U+FFFD untouched, as
    // both exists checks show.
    ASSERT_TRUE(platform::MoveNoReplace(raw, raw + L".moved"));
    EXPECT_TRUE(fs::exists(dir.path() / (rawName + ".moved")));
    EXPECT_TRUE(fs::exists(dir.path() / replacementName));
    ASSERT_TRUE(platform::DeleteFileAt(raw + L".moved"));
    EXPECT_TRUE(fs::exists(dir.path() / replacementName));
}

TEST(Files, MoveCopyDeleteAndTimes) {
    TempFolder dir;
    WriteText(dir / L"a", "new");
    WriteText(dir / L"b", "old");
    // MoveNoReplace refuses an existing target; MoveReplace overwrites it and leaves no source
    // behind.
    EXPECT_FALSE(platform::MoveNoReplace(dir / L"a", dir / L"b"));
    EXPECT_TRUE(platform::MoveReplace(dir / L"a", dir / L"b"));
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(dir / L"b", content));
    EXPECT_EQ(content, "new");
    EXPECT_FALSE(platform::PathExists(dir / L"a"));

    // When the third argument is true an existing target is refused: the first copy makes c, the
    // second fails on it, and the third, with false, overwrites it.
    EXPECT_TRUE(platform::CopyFileTo(dir / L"b", dir / L"c", true));
    EXPECT_FALSE(platform::CopyFileTo(dir / L"b", dir / L"c", true));
    EXPECT_TRUE(platform::CopyFileTo(dir / L"b", dir / L"c", false));

    const platform::FileTime when = platform::FileTimeFromUnix(1'600'000'000, 0);
    // The write time set from Unix seconds reads back unchanged and converts back to the same
    // seconds.
    ASSERT_TRUE(platform::SetFileTimes(dir / L"c", when, when));
    platform::EntryInfo info;
    ASSERT_TRUE(platform::GetEntryInfo(dir / L"c", info));
    EXPECT_EQ(info.writeTime, when);
    EXPECT_EQ(platform::UnixSecondsFromFileTime(info.writeTime), 1'600'000'000);

    EXPECT_TRUE(platform::DeleteFileAt(dir / L"c"));
    // A second delete fails because the entry is gone, MakeFolder fails on an existing folder, and
    // DeleteFileAt refuses a folder, which only RemoveEmptyFolder removes.
    EXPECT_FALSE(platform::DeleteFileAt(dir / L"c"));
    EXPECT_TRUE(platform::MakeFolder(dir / L"d"));
    EXPECT_FALSE(platform::MakeFolder(dir / L"d"));
    EXPECT_FALSE(platform::DeleteFileAt(dir / L"d"));
    EXPECT_TRUE(platform::RemoveEmptyFolder(dir / L"d"));
}

// A copy is as old as what it copies, whether it is made in place or beside its target.
TEST(Files, CopyKeepsTheSourcesTimes) {
    TempFolder dir;
    WriteText(dir / L"old", "old contents");
    const platform::FileTime accessed = platform::FileTimeFromUnix(1'500'000'000, 250);
    const platform::FileTime written = platform::FileTimeFromUnix(1'400'000'000, 125'000'300);
    WriteText(dir / L"existing", "replaced");
    // The first pass copies to a new name and the second copies over an existing file; both copies
    // must carry the source's write and access times.
    for (const bool failIfExists : {true, false}) {
        // Reading the source moves its access time: set before each copy.
        ASSERT_TRUE(platform::SetFileTimes(dir / L"old", accessed, written));
        const std::wstring copy = dir / (failIfExists ? L"new" : L"existing");
        ASSERT_TRUE(platform::CopyFileTo(dir / L"old", copy, failIfExists));
        platform::EntryInfo info;
        ASSERT_TRUE(platform::GetEntryInfo(copy, info));
        EXPECT_EQ(info.writeTime, written) << failIfExists;
        EXPECT_EQ(info.accessTime, accessed) << failIfExists;
    }
}

TEST(Files, SameFileContents) {
    TempFolder dir;
    const std::string large(100000, 'a');
    std::string largeChangedAtTheEnd = large;
    largeChangedAtTheEnd.back() = 'b';
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        bool same;
    };
    // The large cases differ only in their last byte, so a comparison that stopped before the end
    // would wrongly report them as the same.
    for (const Case& c : {Case{"both empty", "", "", true}, Case{"equal", "abc", "abc", true},
                          Case{"one byte differs", "abc", "abd", false}, Case{"longer", "abc", "abcd", false},
                          Case{"large equal", large, large, true},
                          Case{"large, last byte differs", large, largeChangedAtTheEnd, false}}) {
        WriteText(dir / L"a", c.a);
        WriteText(dir / L"b", c.b);
        EXPECT_EQ(platform::SameFileContents(dir / L"a", dir / L"b"), c.same) << c.name;
    }
    // A missing file never matches, and neither does a folder compared with itself.
    EXPECT_FALSE(platform::SameFileContents(dir / L"a", dir / L"missing"));
    EXPECT_FALSE(platform::SameFileContents(dir.wide(), dir.wide()));
}

// Only a second hard link is the same entry: a copy with the same bytes is not, nor is a
// symbolic link to the file, which a rename would replace rather than leave alone.
TEST(Files, SameEntry) {
    TempFolder dir;
    WriteText(dir / L"file", "abc");
    WriteText(dir / L"copy", "abc");
    fs::create_hard_link(dir.path() / "file", dir.path() / "second name");
    fs::create_symlink(dir.path() / "file", dir.path() / "link");
    const struct {
        const wchar_t* other;
        bool same;
    } cases[] = {{L"file", true}, {L"second name", true}, {L"copy", false}, {L"link", false}, {L"missing", false}};
    // Each named entry is compared with file, so the first case also checks that file matches
    // itself.
    for (const auto& c : cases) EXPECT_EQ(platform::SameEntry(dir / L"file", dir / c.other), c.same) << c.other;
}

TEST(Files, WriteFileAtomicallyKeepsModeAndLeavesNoTemporary) {
    TempFolder dir;
    WriteText(dir / L"f", "before");
    ::chmod((dir.path() / "f").c_str(), 0640);
    const std::string text = "after";
    // Mode 0640 was set first; after the write the file must keep owner read and write and group
    // read, and the folder must hold just this one entry, so no temporary is left beside it.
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

// A new file over a longer old one, an empty one, one beside a missing folder; then the new
// file renamed over a file a reader still holds open: the reader keeps the old bytes.
TEST(Files, WriteFileToReplaceThenMoveReplaceOverAnOpenFile) {
    TempFolder dir;
    const struct {
        const wchar_t* name;
        std::string bytes;
        bool written;
    } cases[] = {{L"f", "new", true}, {L"e", "", true}, {L"missing/f", "x", false}};
    for (const auto& c : cases) {
        WriteText(dir / c.name, "a longer old content");
        // In the missing-folder case WriteText fails silently and WriteFileToReplace returns
        // false; in the other cases the new bytes replace all of the longer old content, the empty
        // case included.
        EXPECT_EQ(platform::WriteFileToReplace(dir / c.name, c.bytes.data(), c.bytes.size()), c.written);
        std::string content;
        if (c.written) {
            ASSERT_TRUE(platform::ReadWholeFile(dir / c.name, content));
            EXPECT_EQ(content, c.bytes);
        }
    }
    WriteText(dir / L"target", "old bytes");
    // The reader opens the file before the rename, so it keeps reading the replaced file while the
    // path shows the new one.
    std::ifstream reader(dir.path() / "target", std::ios::binary);
    ASSERT_TRUE(platform::MoveReplace(dir / L"f", dir / L"target"));
    std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "old bytes");
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(dir / L"target", content));
    EXPECT_EQ(content, "new");
    EXPECT_FALSE(platform::PathExists(dir / L"f"));
}

TEST(Files, FindNameNoCase) {
    TempFolder dir;
    WriteText(dir / L"MonGen.txt", "x");
    // The match ignores case and returns the full path with the name as stored on disk; no match
    // gives an empty string.
    EXPECT_EQ(platform::FindNameNoCase(dir.wide(), L"mongen.TXT"), dir / L"MonGen.txt");
    EXPECT_EQ(platform::FindNameNoCase(dir.wide(), L"MonGen.txt"), dir / L"MonGen.txt");
    EXPECT_EQ(platform::FindNameNoCase(dir.wide(), L"other.txt"), L"");
}

TEST(Mapping, MapsWholeFileEmptyFileAndRefusesLimit) {
    TempFolder dir;
    WriteText(dir / L"f", "abcdef");
    WriteText(dir / L"empty", "");
    // One MappedFile is reopened for each check. An empty file maps with size zero, a limit of 3
    // refuses the 6-byte file, and a missing path or a folder fails.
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

// Entries a tree may hold besides files, folders and links: flagged, and never opened for
// reading, so nothing waits for a pipe's writer.
TEST(FilesOddEntries, PipesSocketsAndDevicesAreFlaggedAndNotOpened) {
    TempFolder dir;
    const std::string file = (dir.path() / "f.txt").string();
    const std::string folder = (dir.path() / "d").string();
    const std::string pipe = (dir.path() / "p.txt").string();
    const std::string socketPath = (dir.path() / "s.txt").string();
    std::ofstream(file) << "text";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Binding a Unix socket to this path leaves a socket entry in the folder, and the entry stays
    // after the socket is closed.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating null, hence the strict less-than.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(sock);

    // other is the expected isOther flag, and opens says whether OpenFileToRead and
    // MappedFile::Open succeed; only the regular file opens.
    const struct {
        std::string path;
        bool other;
        bool opens;
    } cases[] = {
        {file, false, true},       {folder, false, false},     {pipe, true, false},
        {socketPath, true, false}, {"/dev/null", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        platform::EntryInfo info;
        ASSERT_TRUE(platform::GetEntryInfo(platform::WidePath(c.path), info));
        EXPECT_EQ(info.isOther, c.other);
        const int fd = platform::OpenFileToRead(platform::WidePath(c.path));
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) {
            ::close(fd);
        } else {
            // A refused folder, pipe, socket or device must not be reported as a shortage.
            EXPECT_FALSE(platform::LastFailureWasShortage());
        }
        // A pipe nobody writes to must be refused at once, not waited on.
        platform::MappedFile mapping;
        EXPECT_EQ(mapping.Open(platform::WidePath(c.path)), c.opens);
    }
    platform::FolderListing listing;
    ASSERT_TRUE(listing.Open(platform::WidePath(dir.path().string())));
    std::map<std::wstring, bool> other;
    // The listing flags the pipe and the socket as other, just as GetEntryInfo does.
    for (platform::EntryInfo entry; listing.Next(entry);) other[entry.name] = entry.isOther;
    EXPECT_EQ(other,
              (std::map<std::wstring, bool>{{L"d", false}, {L"f.txt", false}, {L"p.txt", true}, {L"s.txt", true}}));
}

namespace {
// Chooses the error that opening a folder fails with, by the folder's last name: EACCES, EMFILE,
// or 0 for a normal open.
int RefuseByName(const std::wstring& folder) {
    if (folder.ends_with(L"/denied")) return EACCES;
    if (folder.ends_with(L"/crowded")) return EMFILE;
    return 0;
}
}  // namespace

TEST(FilesFolderListing, TestHookMakesChosenFoldersFail) {
    TempFolder dir;
    for (const char* name : {"denied", "crowded", "open"}) std::filesystem::create_directory(dir.path() / name);
    platform::FolderListing::SetOpenFailureForTests(&RefuseByName);
    const struct {
        const char* name;
        bool opens;
        bool shortage;
    } cases[] = {{"denied", false, false}, {"crowded", false, true}, {"open", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FolderListing listing;
        const bool opened = listing.Open(platform::WidePath((dir.path() / c.name).string()));
        EXPECT_EQ(opened, c.opens);
        if (!opened) {
            EXPECT_EQ(platform::LastFailureWasShortage(), c.shortage);
        }
    }
    // With the hook cleared, the denied folder opens normally again.
    platform::FolderListing::SetOpenFailureForTests(nullptr);
    platform::FolderListing listing;
    EXPECT_TRUE(listing.Open(platform::WidePath((dir.path() / "denied").string())));
}
