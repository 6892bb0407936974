// Reading goes key by key in the order the keys were read since the first release, so a
// file that breaks off half-way keeps what came before the break. Writing goes through the
// YAML emitter and replaces the file atomically.
#include "textswap/settings_config.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>

#include "foundation/conversions.h"
#include "foundation/file_names.h"
#include "foundation/path_utils.h"
#include "foundation/replace_file_content.h"
#include "platform/files.h"
#include "textswap/search_param.h"

namespace textswap {

using foundation::EnsureFolder;
using foundation::ReplaceFileContent;
using foundation::Utf8ToWide;
using foundation::WideToUtf8;
using foundation::kReplacedFolderName;

namespace {

// Each row ties a YAML key, a bit of the option word and a bool member, so Load, Save,
// StoreRequest and OptionWord all go through kOptionKeys in one loop; adding an option means one
// row here and a larger array size.
struct OptionKey {
    const char* key;
    std::uint32_t bit;
    // A pointer to member: `this->*field` reads or writes that bool on whichever CYamlConfig runs
    // the loop.
    bool CYamlConfig::*field;
};

// The ten check-box options in the order of the file, with their bits of the option word.
constexpr std::array<OptionKey, 10> kOptionKeys{{
    {"CaseSensitive", OPT_CASE_SENSITIVE, &CYamlConfig::caseSensitive},
    {"WholeWords", OPT_WHOLE_WORDS, &CYamlConfig::wholeWords},
    {"IncludeSubfolders", OPT_INCLUDE_SUBFOLDERS, &CYamlConfig::includeSubfolders},
    {"IncludeFileName", OPT_INCLUDE_FILE_NAME, &CYamlConfig::includeFileName},
    {"IncludeFileHidden", OPT_INCLUDE_HIDDEN, &CYamlConfig::includeHidden},
    {"ReplaceText", OPT_REPLACE_TEXT, &CYamlConfig::replaceText},
    {"ReplaceFileName", OPT_REPLACE_FILE_NAMES, &CYamlConfig::replaceFileNames},
    {"ReplaceDirName", OPT_REPLACE_FOLDER_NAMES, &CYamlConfig::replaceFolderNames},
    {"ReplaceReadOnly", OPT_INCLUDE_READONLY, &CYamlConfig::replaceReadOnly},
    {"ReplaceBackup", OPT_BACKUP_BEFORE, &CYamlConfig::backupBeforeReplace},
}};

// The suffix history that SetDefaults starts from; each entry is a ";"-separated list of
// extensions, and "*" comes first.
const std::array<const wchar_t*, 6> kSuffixPresets{
    L"*", L"txt;ini", L"txt;ini;log", L"txt;ini;docx", L"txt;ini;csv;xls;xlsx", L"lua;json;xml;htm;html;py;cs"};

// A missing key gives an empty text and a null one the text "null"; a key that holds a
// map or a sequence throws, which ends the loading.
std::wstring ReadText(const YAML::Node& root, const char* key) {
    const YAML::Node node = root[key];
    if (!node.IsDefined()) {
        return {};
    }
    // as<std::string> throws for a map or a sequence, and the catch in Load turns that into
    // keeping what was read before this key.
    return Utf8ToWide(node.as<std::string>());
}

// The field keeps its value (the default) when the key is missing, null or no bool.
void ReadBool(const YAML::Node& root, const char* key, bool& field) {
    const YAML::Node node = root[key];
    if (node.IsDefined() && !node.IsNull()) {
        field = node.as<bool>(field);
    }
}

// Unlike ReadBool, a present value that does not convert to a 32-bit integer becomes -1, the same
// value SetDefaults gives cx, cy and ct; a missing or null key keeps the field.
void ReadInt(const YAML::Node& root, const char* key, std::int32_t& field) {
    const YAML::Node node = root[key];
    if (node.IsDefined() && !node.IsNull()) {
        field = node.as<std::int32_t>(-1);
    }
}

// An empty list writes no key at all, which ReadList reads back as an empty list; a longer list is
// cut to kHistoryLimit entries in the file, while the vector in memory keeps them all.
void EmitList(YAML::Emitter& out, const char* key, const std::vector<std::wstring>& list) {
    if (list.empty()) {
        return;
    }
    out << YAML::Key << key << YAML::Value << YAML::BeginSeq;
    const std::size_t count = std::min(list.size(), CYamlConfig::kHistoryLimit);
    for (std::size_t i = 0; i < count; ++i) {
        out << WideToUtf8(list[i]);
    }
    out << YAML::EndSeq;
}

// Puts text at the front of the history unless it is empty or already there.
bool AddToHistory(std::vector<std::wstring>& history, const std::wstring& text) {
    // The comparison is exact, case included. Example: history {"a","b"}: adding "b" returns false
    // and keeps the order; adding "c" gives {"c","a","b"}. Nothing is trimmed here; only EmitList
    // limits what is written.
    if (text.empty() || std::find(history.begin(), history.end(), text) != history.end()) {
        return false;
    }
    history.insert(history.begin(), text);
    return true;
}

}  // namespace

// Defaults are in place before Init and Load, so a config that is never loaded still holds usable
// values.
CYamlConfig::CYamlConfig() { SetDefaults(); }

// Must run before Load or Save: Save returns at once while folder is empty. An empty dataFolder
// also leaves replacedFolder empty, so Load's fallback for RestoreDefaultDir is then empty too.
void CYamlConfig::Init(const std::wstring& dataFolder) {
    folder = dataFolder;
    SetFileName(kFileName);
    ComposePath();
    replacedFolder = dataFolder.empty() ? std::wstring() : platform::JoinPath(dataFolder, kReplacedFolderName);
}

void CYamlConfig::SetDefaults() {
    searchDirs.clear();
    searchTexts.clear();
    replaceTexts.clear();
    suffixTexts.assign(kSuffixPresets.begin(), kSuffixPresets.end());
    caseSensitive = false;
    wholeWords = false;
    includeSubfolders = true;
    includeFileName = false;
    includeHidden = false;
    replaceText = true;
    replaceFileNames = false;
    replaceFolderNames = false;
    replaceReadOnly = false;
    backupBeforeReplace = false;
    openDefaultDir.clear();
    restoreDefaultDir.clear();
    restoreDefaultDirStored.clear();
    selectedSuffix.clear();
    restoreChosen = true;
    excludeSuffixes = kDefaultExclude;
    deleteChosen = false;
    cx = -1;
    cy = -1;
    ct = -1;
}

void CYamlConfig::Load() {
    // Every load starts from the defaults, so a key missing from the file never keeps a value from
    // an earlier load.
    SetDefaults();
    if (fullPath.empty()) {
        return;
    }
    // A missing file is first written with the defaults; if it still does not exist afterwards
    // (the folder could not be made), the defaults stay.
    if (!platform::IsRegularFile(fullPath)) {
        Save();
        if (!platform::IsRegularFile(fullPath)) {
            return;
        }
    }
    std::string bytes;
    if (!ReadAll(bytes)) {
        return;
    }
    try {
        const YAML::Node root = YAML::Load(bytes);
        // An empty document parses as a null node and goes on with every key at its default; a
        // top-level scalar or sequence stops here with all defaults.
        if (!root.IsMap() && !root.IsNull()) {
            return;
        }
        for (const OptionKey& option : kOptionKeys) {
            ReadBool(root, option.key, this->*option.field);
        }
        ReadBool(root, "RestoreBat", restoreChosen);
        ReadBool(root, "DelBat", deleteChosen);
        ReadInt(root, "Cx", cx);
        ReadInt(root, "Cy", cy);
        ReadInt(root, "Ct", ct);
        openDefaultDir = ReadText(root, "OpenDefaultDir");
        restoreDefaultDir = ReadText(root, "RestoreDefaultDir");
        // No stored restore folder falls back to the Replaced folder inside the data folder.
        if (restoreDefaultDir.empty()) {
            restoreDefaultDir = replacedFolder;
        }
        // The loaded value is kept aside so that TakeOverBackupFolder can later tell whether
        // restoreDefaultDir was changed from outside.
        restoreDefaultDirStored = restoreDefaultDir;
        // An empty or missing ExcludeSuffixStr keeps kDefaultExclude, whereas SelIncludeSuffixStr
        // below may become empty.
        if (std::wstring exclude = ReadText(root, "ExcludeSuffixStr"); !exclude.empty()) {
            excludeSuffixes = std::move(exclude);
        }
        selectedSuffix = ReadText(root, "SelIncludeSuffixStr");
        // Each list replaces its default outright: a file without SuffixStr ends with an empty
        // suffix history, not the presets.
        searchDirs = ReadList(root, "SearchDir");
        searchTexts = ReadList(root, "SearchStr");
        replaceTexts = ReadList(root, "ReplaceStr");
        suffixTexts = ReadList(root, "SuffixStr");
    } catch (const std::exception&) {
        // A damaged file: what was read stays, the rest keeps its defaults.
    }
}

void CYamlConfig::Save() {
    // With no folder, or one that cannot be made, nothing is written and the caller is not told.
    if (folder.empty() || !EnsureFolder(folder)) {
        return;
    }
    YAML::Emitter out;
    out << YAML::BeginMap;
    for (const OptionKey& option : kOptionKeys) {
        out << YAML::Key << option.key << YAML::Value << this->*option.field;
    }
    out << YAML::Key << "OpenDefaultDir" << YAML::Value << WideToUtf8(openDefaultDir);
    out << YAML::Key << "RestoreDefaultDir" << YAML::Value << WideToUtf8(restoreDefaultDir);
    out << YAML::Key << "RestoreBat" << YAML::Value << restoreChosen;
    out << YAML::Key << "DelBat" << YAML::Value << deleteChosen;
    out << YAML::Key << "ExcludeSuffixStr" << YAML::Value << WideToUtf8(excludeSuffixes);
    out << YAML::Key << "SelIncludeSuffixStr" << YAML::Value << WideToUtf8(selectedSuffix);
    EmitList(out, "SearchDir", searchDirs);
    EmitList(out, "SearchStr", searchTexts);
    EmitList(out, "ReplaceStr", replaceTexts);
    EmitList(out, "SuffixStr", suffixTexts);
    // Key order differs from Load's, which is harmless because Load looks every key up by name.
    out << YAML::Key << "Ct" << YAML::Value << ct;
    out << YAML::Key << "Cx" << YAML::Value << cx;
    out << YAML::Key << "Cy" << YAML::Value << cy;
    out << YAML::EndMap;
    // On an emitter error the file on disk stays as it was.
    if (!out.good()) {
        return;
    }
    // Through a temporary file, so that a crash while writing never leaves half a file; a
    // settings file that is a symbolic link keeps being one.
    ReplaceFileContent(fullPath, std::string(out.c_str(), out.size()));
}

StoreRequestResult CYamlConfig::StoreRequest(std::uint32_t options, const std::wstring& path,
                                             const std::wstring& searchText, const std::wstring& replacementText,
                                             const std::wstring& suffixText) {
    bool changed = false;
    for (const OptionKey& option : kOptionKeys) {
        const bool value = (options & option.bit) != 0;
        // The old value is compared before it is overwritten. Example: caseSensitive false and
        // options holding OPT_CASE_SENSITIVE gives changed = true and the field becomes true.
        changed |= this->*option.field != value;
        this->*option.field = value;
    }
    StoreRequestResult result;
    result.pathAdded = AddToHistory(searchDirs, path);
    result.searchAdded = AddToHistory(searchTexts, searchText);
    result.replacementAdded = AddToHistory(replaceTexts, replacementText);
    result.suffixAdded = AddToHistory(suffixTexts, suffixText);
    changed |= result.pathAdded || result.searchAdded || result.replacementAdded || result.suffixAdded;
    // The last searched path becomes the default even when it is empty.
    if (path != openDefaultDir) {
        openDefaultDir = path;
        changed = true;
    }
    // Folds in a restore folder changed elsewhere, so it is saved with this request.
    changed |= TakeOverBackupFolder();
    if (suffixText != selectedSuffix) {
        selectedSuffix = suffixText;
        changed = true;
    }
    if (changed) {
        Save();
    }
    return result;
}

bool CYamlConfig::StoreRestoreChoices(bool restore, bool remove) {
    // Returns whether the file was saved.
    bool changed = restore != restoreChosen || remove != deleteChosen;
    restoreChosen = restore;
    deleteChosen = remove;
    changed |= TakeOverBackupFolder();
    if (changed) {
        Save();
    }
    return changed;
}

// restoreDefaultDir can be set directly; this reports such a change once. Example: Load gives both
// "X", a caller sets "Y": the first call stores "Y" and returns true, the next returns false.
bool CYamlConfig::TakeOverBackupFolder() {
    if (restoreDefaultDir == restoreDefaultDirStored) {
        return false;
    }
    restoreDefaultDirStored = restoreDefaultDir;
    return true;
}

std::vector<std::wstring> CYamlConfig::ReadList(const YAML::Node& root, const char* key) {
    std::vector<std::wstring> list;
    const YAML::Node node = root[key];
    // A key holding a single string rather than a sequence gives an empty list; non-scalar entries
    // are skipped and the length is not limited here.
    if (!node.IsDefined() || !node.IsSequence()) {
        return list;
    }
    for (const YAML::Node& entry : node) {
        if (entry.IsScalar()) {
            list.push_back(Utf8ToWide(entry.Scalar()));
        }
    }
    return list;
}

// The inverse of the loop in StoreRequest: after StoreRequest(options), OptionWord returns options
// with only the ten option bits kept.
std::uint32_t CYamlConfig::OptionWord() const {
    std::uint32_t word = 0;
    for (const OptionKey& option : kOptionKeys) {
        if (this->*option.field) {
            word |= option.bit;
        }
    }
    return word;
}

}  // namespace textswap
