// The settings of the search tool, kept as YAML in "search.config" in the data folder: the
// ten check-box options, the last path, suffix selection and backup folder, the exclude
// list, four histories (newest first), the backup dialog's two choices and the window state.
//
// The main-window driver creates one object, calls Init and Load, and from then on reads
// and writes its fields and calls the Store operations. Only the UI thread uses it; the
// dialogs that read it run modally on that thread. The file is rewritten whole, and only
// after something changed; write failures are silent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config_file.h"

namespace YAML {
class Node;
}

namespace textswap {

// What CYamlConfig::StoreRequest added to the histories.
struct StoreRequestResult {
    bool suffixAdded = false;
    bool replacementAdded = false;
    bool searchAdded = false;
    bool pathAdded = false;
};

class CYamlConfig : public foundation::CConfigFile {
public:
    static constexpr const wchar_t* kFileName = L"search.config";
    static constexpr const wchar_t* kDefaultExclude = L"dll;exe;db;zip;map;rar";
    // The file keeps at most this many entries of each history.
    static constexpr std::size_t kHistoryLimit = 20;

    CYamlConfig();

    // folder := dataFolder; file name "search.config"; full path composed. The backup
    // folder that an empty RestoreDefaultDir loads as is dataFolder + "/replaced".
    void Init(const std::wstring& dataFolder);
    // Every field to its default; the suffix history holds its six presets.
    void SetDefaults();
    // Defaults, then the file. A missing file is written with the defaults first; a damaged
    // one is read as far as it goes and is not rewritten.
    void Load();
    // Writes the whole file (histories cut to their newest kHistoryLimit entries).
    void Save();
    // Remembers the request of a search or replace that is starting: the ten options from
    // their bits, new texts at the front of their histories, the path and suffix text as
    // the last ones. Saves once when anything changed, or when the suffix text is new.
    StoreRequestResult StoreRequest(std::uint32_t options, const std::wstring& path, const std::wstring& searchText,
                                    const std::wstring& replacementText, const std::wstring& suffixText);
    // The backup dialog's choices; a backup folder changed by its browser counts as a change
    // too. Saves when anything changed; returns whether it saved.
    bool StoreRestoreChoices(bool restore, bool remove);
    // The scalar entries of the sequence under key, in file order; empty when the key is
    // missing or no sequence.
    static std::vector<std::wstring> ReadList(const YAML::Node& root, const char* key);

    // The option word of the ten check boxes, as CYamlConfig::StoreRequest reads it.
    std::uint32_t OptionWord() const;

    std::vector<std::wstring> searchDirs;    // SearchDir
    std::vector<std::wstring> searchTexts;   // SearchStr
    std::vector<std::wstring> replaceTexts;  // ReplaceStr
    std::vector<std::wstring> suffixTexts;   // SuffixStr
    bool caseSensitive = false;              // CaseSensitive
    bool wholeWords = false;                 // WholeWords
    bool includeSubfolders = true;           // IncludeSubfolders
    bool includeFileName = false;            // IncludeFileName
    bool includeHidden = false;              // IncludeFileHidden
    bool replaceText = true;                 // ReplaceText
    bool replaceFileNames = false;           // ReplaceFileName
    bool replaceFolderNames = false;         // ReplaceDirName
    bool replaceReadOnly = false;            // ReplaceReadOnly
    bool backupBeforeReplace = false;        // ReplaceBackup
    std::wstring openDefaultDir;             // OpenDefaultDir
    std::wstring restoreDefaultDir;          // RestoreDefaultDir
    std::wstring restoreDefaultDirStored;    // as last loaded or stored; not written
    std::wstring selectedSuffix;             // SelIncludeSuffixStr
    bool restoreChosen = true;               // RestoreBat
    std::wstring excludeSuffixes;            // ExcludeSuffixStr
    bool deleteChosen = false;               // DelBat
    std::int32_t cx = -1;                    // Cx
    std::int32_t cy = -1;                    // Cy
    std::int32_t ct = -1;                    // Ct

    // Where RestoreDefaultDir points when the file leaves it empty (the data folder's
    // "replaced" folder after Init).
    std::wstring replacedFolder;

private:
    // A backup folder changed since it was last loaded or stored becomes the stored one;
    // returns whether it changed.
    bool TakeOverBackupFolder();
};

}  // namespace textswap
