// Helpers of the content, backup and restore tests: files in a given encoding, a whole
// tree's contents for before/after comparisons, and an engine set up for one job that runs
// synchronously on the calling thread (no worker group) unless a test starts the group.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textswap/search.h"
#include "textswap/search_param.h"

namespace content_test {

// Bytes of a wide text in an encoding, optionally with its byte-order mark.
std::string Encode(const std::wstring& text, std::int32_t encoding, bool withMark = false);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// Every regular file below root: relative path -> contents, and the permission bits.
struct TreeEntry {
    std::string bytes;
    std::filesystem::perms permissions = std::filesystem::perms::none;
    bool operator==(const TreeEntry&) const = default;
};
using TreeSnapshot = std::map<std::string, TreeEntry>;
TreeSnapshot Snapshot(const std::filesystem::path& root);
// Files below root whose name ends in the extension (with its dot).
std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& root, const std::string& ext);

// The default content limits with the fast paths on or off: the byte search, and the end of
// reading where a file is found binary (restore the defaults afterwards).
void SetByteSearch(bool on);

// Default options of the main window's search (hidden, system, read-only, first match only,
// case-sensitive) plus `extra`.
constexpr std::uint32_t kWindowSearchOptions = 0x1 | 0x4 | 0x10 | 0x40 | 0x800 | 0x100000;
// Replace: contents, backups, subfolders, read-only files.
constexpr std::uint32_t kWindowReplaceOptions = 0x1 | 0x4 | 0x10 | 0x40 | 0x800 | 0x2000 | 0x1000000;
// The window's search listing every hit of a file, not only the first.
constexpr std::uint32_t kAllHits = kWindowSearchOptions & ~0x100000u;
// The window's replace without backups.
constexpr std::uint32_t kReplaceNoBackup = kWindowReplaceOptions & ~0x2000u;
// The window's replace of contents and of file and folder names.
constexpr std::uint32_t kNamesAndContents =
    kWindowReplaceOptions | textswap::OPT_REPLACE_FILE_NAMES | textswap::OPT_REPLACE_FOLDER_NAMES;

// The wide path of a native one, as the engine's walk makes it.
std::wstring Wide(const std::filesystem::path& path);

class Job {
public:
    explicit Job(std::uint32_t options);
    textswap::CSearchImpl& engine() { return *holder_.Engine(); }

    // Runs a search or replace job over root synchronously; true when the job ran.
    bool Search(const std::wstring& root, const std::wstring& text);
    bool Replace(const std::wstring& root, const std::wstring& text, const std::wstring& replacement);

    // Writes `bytes` to `file`, searches the folder holding it for `text` and gives the file's
    // result, or nullptr; a job that does not run fails the test.
    const textswap::CSearchFileItem* SearchWritten(const std::filesystem::path& file, const std::string& bytes,
                                                   const std::wstring& text);

    // The result for a file path, or nullptr.
    const textswap::CSearchFileItem* ResultFor(const std::wstring& path);
    std::vector<textswap::CSearchFileItem> Results();

private:
    bool Run(bool replace, const std::wstring& root, const std::wstring& text, const std::wstring& replacement);
    textswap::CSearch holder_;
};

// Restores the backups a record names and deletes them; true when the restore job ran.
bool RestoreRecord(const std::wstring& record);

// Expects one file's result to record what another path recorded for it: hits, their lines,
// columns and lengths, line texts, encoding and error text.
void ExpectSameRecord(const textswap::CSearchFileItem& actual, const textswap::CSearchFileItem& expected);

// The three ways a text file's contents are searched and rewritten: on its stored bytes, decoded
// in memory, and through a mapping (a memory cap that no file fits under).
struct ContentPath {
    const char* name;
    bool byteSearch;
    std::uint64_t memoryCap;
};
const std::vector<ContentPath>& AllContentPaths();
inline std::string ContentPathName(const ::testing::TestParamInfo<ContentPath>& info) { return info.param.name; }
// A suite run once on every content path; the default limits come back after each test.
class ContentPathTest : public ::testing::TestWithParam<ContentPath> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool Mapped() const { return GetParam().memoryCap == 1; }
};

// The encodings every content suite runs its cases in, named for the test list.
struct EncodingCase {
    const char* name;
    std::int32_t encoding;
    bool mark;
};
const std::vector<EncodingCase>& AllEncodingCases();
inline void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }
inline std::string EncodingCaseName(const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; }

}  // namespace content_test
