// The parameters of one textswap job: roots, texts, extension filters, the option switches,
// the names used for backups and temporary files, the backup record file and the callback
// through which the engine reports.
//
// The engine holds two instances: the live parameters (its base class), written by the UI
// thread only while no job runs, and the working copy (`CSearchImpl::work`), made at the start
// of every job on the job's thread and then read by the workers. Neither is locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_names.h"
#include "foundation/search_events.h"

namespace textswap {

// The 32-bit option word handed over by the main window (CSearch::SetOptions).
enum SearchOptionFlags : std::uint32_t {
    OPT_CASE_SENSITIVE = 0x1,
    OPT_WHOLE_WORDS = 0x2,
    OPT_INCLUDE_SUBFOLDERS = 0x4,
    OPT_INCLUDE_FILE_NAME = 0x8,
    OPT_INCLUDE_HIDDEN = 0x10,
    OPT_INCLUDE_REPARSE = 0x20,
    OPT_INCLUDE_SYSTEM = 0x40,
    OPT_SEARCH_BINARY = 0x80,
    OPT_TRY_ALL_ENCODINGS = 0x100,
    OPT_FORCE_UTF8 = 0x200,
    OPT_NAME_FILTER = 0x400,
    OPT_INCLUDE_READONLY = 0x800,
    OPT_KEEP_FILE_TIMES = 0x1000,
    OPT_BACKUP_BEFORE = 0x2000,
    OPT_BACKUP_TO_FOLDER = 0x4000,
    OPT_DOT_MATCHES_NEWLINE = 0x8000,
    OPT_LIST_ONLY = 0x10000,
    OPT_INVERT_MATCH = 0x20000,
    OPT_PREVIEW_REPLACEMENT = 0x40000,
    OPT_NOTIFY_EACH_FILE = 0x80000,
    OPT_FIRST_MATCH_ONLY = 0x100000,
    OPT_REPLACE_FILE_NAMES = 0x200000,
    OPT_RESTORE_BACKUPS = 0x400000,
    OPT_DELETE_BACKUPS = 0x800000,
    OPT_REPLACE_TEXT = 0x1000000,
    OPT_REPLACE_FOLDER_NAMES = 0x2000000,
};

class CSearchParam {
public:
    // The member initialisers below are the reset values.
    CSearchParam() = default;

    // Every field back to its reset value; `userData` is left as it is.
    void Reset();
    // Copies every field of `other` (a plain copy; kept as a named step of job start).
    void Assign(const CSearchParam& other);
    // Replaces `roots` from a "|"-separated list; pieces that name no existing file or
    // folder, and empty pieces, are dropped.
    void SetRoots(const std::wstring& list);
    // The type-0 line of the backup record file, without its line break.
    std::wstring BuildHeaderLine() const;
    // SEARCH_FILE with `code` and `path` when a callback is set and `notifyEachFile` is on;
    // returns the callback's result, else 0.
    int NotifyFile(int code, const std::wstring* path) const;
    // SEARCH_HIT with `flag` and `index` (in the pointer argument) when a callback is set.
    int NotifyResult(bool flag, std::int32_t index) const;
    // SEARCH_STARTED / SEARCH_FINISHED (value 0, null pointer) when a callback is set.
    int NotifyEvent(int code) const;

    // Sets each of the 26 option fields from its bit; other bits are ignored.
    void SetOptionWord(std::uint32_t flags);
    // The option word rebuilt from the option fields (every bit but the two restore bits).
    std::uint32_t OptionWord() const;

    std::vector<std::wstring> roots;
    std::wstring searchText;
    std::wstring replacementText;
    std::wstring includeSuffixes;
    std::wstring excludeSuffixes = foundation::kBackupSuffix;
    std::wstring tempExtension = foundation::kTempSuffix;
    std::int32_t searchType = 0;
    bool regexMode = false;
    bool caseSensitive = true;
    bool wholeWords = false;
    bool includeSubfolders = false;
    bool includeFileName = false;
    bool includeHidden = true;
    bool includeReparse = false;
    bool includeSystem = true;
    bool searchBinary = false;
    bool tryAllEncodings = false;
    bool forceUtf8 = false;
    bool includeReadOnly = true;
    bool replaceContents = false;
    bool replaceFileNames = false;
    bool replaceFolderNames = false;
    bool keepFileTimes = false;
    bool backupBefore = true;
    bool backupToFolder = false;
    std::wstring backupFolderName = L"Backup";
    std::wstring recordFilePath;
    bool restoreBackups = false;
    bool deleteBackups = false;
    bool dotMatchesNewline = false;
    bool listOnly = false;
    std::int32_t nulFactor = 0;
    bool invertMatch = false;
    bool previewReplacement = false;
    bool notifyEachFile = false;
    bool nameFilter = false;
    bool firstMatchOnly = true;
    std::uint32_t processId = 0;
    foundation::SearchEventCallback callback = nullptr;
    void* userData = nullptr;
    std::wstring rawSearchText;
    std::wstring rawReplacementText;
    std::wstring currentEntry;
    std::wstring currentRoot;
    bool rootIsFolder = false;
    bool entryIsFolder = false;
    bool descend = false;
    bool replaceMode = false;
    std::uint32_t throttleEvery = 800;
};

}  // namespace textswap
