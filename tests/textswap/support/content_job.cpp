/*
 * Helpers for the content tests: they turn wide text into encoded bytes, write and read files,
 * take snapshots of trees, and wrap a `CSearch` holder as a `Job`. A `Job`'s constructor fixes the
 * options and engine settings. `Run` then sets the roots and texts and calls the engine's
 * `Search`, `Replace` or `Restore`, and the results are read back from `engine().results`. Content
 * limits are process-wide through `SetContentLimitsForTests`, so `SetByteSearch` callers and
 * `ContentPathTest` must put the defaults back after each test.
 */
#include "content_job.h"

#include <fstream>
#include <iterator>

#include "platform/codepage.h"
#include "platform/files.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace fs = std::filesystem;

namespace content_test {

// For UTF-16, each code unit is split into a low and a high byte, written low first for
// little-endian and high first for big-endian. For example, the mark U+FEFF gives FF FE in LE and
// FE FF in BE. ANSI ignores `withMark`, and an unknown encoding gives an empty string.
std::string Encode(const std::wstring& text, std::int32_t encoding, bool withMark) {
    std::string out;
    switch (encoding) {
        case ENC_ANSI: return platform::EncodeAnsi(text);
        case ENC_UTF8:
            if (withMark) out = "\xEF\xBB\xBF";
            return out + platform::EncodeUtf8(text);
        case ENC_UTF16LE:
        case ENC_UTF16BE: {
            const bool big = encoding == ENC_UTF16BE;
            std::u16string units = platform::EncodeUtf16(text);
            if (withMark) units.insert(units.begin(), u'\xFEFF');
            for (const char16_t u : units) {
                const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
                out.push_back(big ? high : low);
                out.push_back(big ? low : high);
            }
            return out;
        }
        default: return out;
    }
}

// The path goes through the native narrow `string()` before widening, so the text matches the form
// the engine's walk produces.
std::wstring Wide(const fs::path& path) { return platform::WidePath(path.string()); }

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // `trunc` makes a shorter write fully replace an earlier, longer content of the same file.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Keys are paths relative to `root`, so two snapshots of the same tree (before and after a job)
// compare equal only if every file's bytes and permissions match. The ordered map makes that
// comparison independent of the order the walk visits entries.
TreeSnapshot Snapshot(const fs::path& root) {
    TreeSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        snapshot[fs::relative(entry.path(), root).string()] =
            TreeEntry{ReadFile(entry.path()), entry.status().permissions()};
    }
    return snapshot;
}

// The suffix is compared against the whole path string, so ".bak" matches "dir/x.bak". The size
// check comes first so the start offset cannot wrap below zero.
std::vector<fs::path> FilesWithExtension(const fs::path& root, const std::string& ext) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().string().size() >= ext.size() &&
            entry.path().string().compare(entry.path().string().size() - ext.size(), ext.size(), ext) == 0)
            found.push_back(entry.path());
    return found;
}

// Both flags move together. Every other limit stays at its default value.
void SetByteSearch(bool on) {
    ContentLimits limits;
    limits.byteSearch = on;
    limits.stopAtBinary = on;
    SetContentLimitsForTests(limits);
}

// `searchType` 1 is the same setting the engine fixture uses for its plain-text search, and
// `regexMode` off keeps the search text literal.
Job::Job(std::uint32_t options) {
    holder_.SetOptions(options);
    engine().processId = 0x2f4;
    engine().searchType = 1;
    engine().regexMode = false;
}

bool Job::Search(const std::wstring& root, const std::wstring& text) { return Run(false, root, text, L""); }

bool Job::Replace(const std::wstring& root, const std::wstring& text, const std::wstring& replacement) {
    return Run(true, root, text, replacement);
}

// Roots and texts are overwritten on every run, so one `Job` can run several jobs in a row. Each
// job's results are then read from the engine.
bool Job::Run(bool replace, const std::wstring& root, const std::wstring& text, const std::wstring& replacement) {
    CSearchImpl& e = engine();
    e.SetRoots(root);
    e.searchText = text;
    e.replacementText = replacement;
    return replace ? e.Replace() : e.Search();
}

// The search root is the file's parent folder, so other files there are searched too. Only the
// written file's own entry is looked up.
const CSearchFileItem* Job::SearchWritten(const fs::path& file, const std::string& bytes, const std::wstring& text) {
    WriteFile(file, bytes);
    if (!Search(file.parent_path().wstring(), text)) {
        ADD_FAILURE() << "the search job did not run";
        return nullptr;
    }
    return ResultFor(file.wstring());
}

// The match is on the exact wide path string. The returned pointer refers into the engine's
// results, while `Results` hands back a copy.
const CSearchFileItem* Job::ResultFor(const std::wstring& path) {
    for (const auto& item : engine().results)
        if (item.path == path) return &item;
    return nullptr;
}

std::vector<CSearchFileItem> Job::Results() { return engine().results; }

// Options are 0 because only the record path and the two flags drive the restore.
bool RestoreRecord(const std::wstring& record) {
    Job restore(0);
    restore.engine().recordFilePath = record;
    restore.engine().restoreBackups = true;
    restore.engine().deleteBackups = true;
    return restore.engine().Restore();
}

// "Bytes" is the only path with the byte search on. "Mapped" has a memory cap of 1, the value
// `Mapped()` checks for.
const std::vector<ContentPath>& AllContentPaths() {
    static const std::vector<ContentPath> paths = {{"Bytes", true, 0}, {"Decoded", false, 0}, {"Mapped", false, 1}};
    return paths;
}

// Only `byteSearch` and `memoryCap` come from the parameter. `stopAtBinary` keeps its default,
// unlike in `SetByteSearch`.
void ContentPathTest::SetUp() {
    ContentLimits limits;
    limits.byteSearch = GetParam().byteSearch;
    limits.memoryCap = GetParam().memoryCap;
    SetContentLimitsForTests(limits);
}

// Resetting here keeps one parameter's limits from leaking into the next test.
void ContentPathTest::TearDown() { SetContentLimitsForTests(ContentLimits{}); }

// Seven cases: byte-order marks appear only with UTF-8 and the two UTF-16 orders.
const std::vector<EncodingCase>& AllEncodingCases() {
    static const std::vector<EncodingCase> cases = {
        {"Cp936", ENC_ANSI, false},         {"Utf8", ENC_UTF8, false},          {"Utf8Mark", ENC_UTF8, true},
        {"Utf16Le", ENC_UTF16LE, false},    {"Utf16LeMark", ENC_UTF16LE, true}, {"Utf16Be", ENC_UTF16BE, false},
        {"Utf16BeMark", ENC_UTF16BE, true},
    };
    return cases;
}

// The path is not compared, so results for two different files, or from two content paths, can be
// checked against each other.
void ExpectSameRecord(const textswap::CSearchFileItem& actual, const textswap::CSearchFileItem& expected) {
    EXPECT_EQ(actual.hitCount, expected.hitCount);
    EXPECT_EQ(actual.hitLines, expected.hitLines);
    EXPECT_EQ(actual.hitColumns, expected.hitColumns);
    EXPECT_EQ(actual.hitLengths, expected.hitLengths);
    EXPECT_EQ(actual.lineTexts, expected.lineTexts);
    EXPECT_EQ(actual.encoding, expected.encoding);
    EXPECT_EQ(actual.errorText, expected.errorText);
}

}  // namespace content_test
