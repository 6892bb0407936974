/*
 * Keeps the search tool's settings both in fields and in a YAML mapping file. Init fixes the
 * folder and path, then Load resets the fields, writes a default file when none exists, and lays
 * each readable key over the defaults. StoreRequest merges a search request and calls Save only on
 * a change; Save writes the fields back in a fixed key order. Size limits are held both as written
 * text and as a parsed value.
 */
#include "varsift/settings_config.h"

#include <yaml-cpp/yaml.h>

#include <exception>

#include "foundation/conversions.h"
#include "foundation/path_utils.h"
#include "foundation/replace_file_content.h"
#include "foundation/text_utils.h"
#include "platform/files.h"

namespace varsift {

using foundation::CConfigFile;
using foundation::EnsureFolder;
using foundation::ParseSizeText;
using foundation::ReplaceFileContent;
using foundation::Utf8ToWide;
using foundation::WideToUtf8;

namespace {

// A scalar's text; a null value reads as "null", a mapping or sequence as empty.
std::string SizeText(const YAML::Node& node) {
    if (node.IsNull()) return "null";
    return node.IsScalar() ? node.Scalar() : std::string();
}

// Keeps the low 32 bits, so an oversize value wraps instead of clamping: 0x100000005 becomes 5,
// and 0x80000000 becomes -2147483648.
std::int32_t LowBits(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

template <class T>
T ValueOr(const YAML::Node& node, T fallback) {
    try {
        // Throws for a value of the wrong kind, such as "abc" read as an integer, so the caller's
        // fallback is used instead.
        return node.as<T>();
    } catch (const YAML::Exception&) {
        return fallback;
    }
}

}  // namespace

// The folder is set before Load because Load may call Save, which writes into it.
void CYamlConfig::Init(const std::wstring& dataFolder) {
    folder = dataFolder;
    SetFileName(kFileName);
    ComposePath();
    Load();
}

void CYamlConfig::SetDefaults() {
    // The CConfigFile part is copied out and put back, so resetting the fields keeps what that
    // part holds.
    const CConfigFile file = *this;
    *this = CYamlConfig();
    static_cast<CConfigFile&>(*this) = file;
}

void CYamlConfig::Load() {
    SetDefaults();
    // With no file the defaults are saved first; the check repeats because Save fails for an empty
    // or uncreatable folder, and then the defaults simply stay in memory.
    if (fullPath.empty() || !platform::IsRegularFile(fullPath)) {
        Save();
        if (fullPath.empty() || !platform::IsRegularFile(fullPath)) return;
    }
    std::string text;
    if (!ReadAll(text)) return;
    try {
        const YAML::Node root = YAML::Load(text);
        // Only a mapping (or an empty document) is a settings file.
        if (!root.IsMap() && !root.IsNull()) return;

        const YAML::Node filter = root["SearchFilter"];
        if (filter && filter.IsMap()) {
            if (const YAML::Node node = filter["SiMax"]) {
                // The text is kept because Save writes it back as it was, not the parsed number.
                siMaxText = SizeText(node);
                siMax = LowBits(ParseSizeText(siMaxText));
            }
            if (const YAML::Node node = filter["SizeMax"]) {
                sizeMaxText = SizeText(node);
                sizeMax = LowBits(ParseSizeText(sizeMaxText));
            }
            // A missing key keeps the default, but a value that is not an integer sets 0.
            if (const YAML::Node node = filter["LineMax"]) lineMax = ValueOr<std::int32_t>(node, 0);
        }
        for (auto [key, flag] :
             {std::pair{"Notes", &notes}, std::pair{"Ini", &ini}, std::pair{"Csv", &csv}, std::pair{"Xls", &xls}}) {
            // Present but not a boolean reads as true.
            if (const YAML::Node node = root[key]) *flag = ValueOr<bool>(node, true);
        }
        std::string lastFolder;
        if (const YAML::Node node = root["OpenDefaultDir"]; node && node.IsScalar()) {
            lastFolder = node.Scalar();
        }
        for (auto [key, value] : {std::pair{"Cx", &cx}, std::pair{"Cy", &cy}, std::pair{"Ct", &ct}}) {
            if (const YAML::Node node = root[key]) *value = ValueOr<std::int32_t>(node, -1);
        }
        // An absent or non-sequence key gives an empty list, replacing any default.
        searchDirs = ReadList(root, "SearchDir");
        // Assigned even when the key is absent or not a scalar, which leaves openDefaultDir empty.
        openDefaultDir = Utf8ToWide(lastFolder);
        // An explicit null keeps the default; a non-integer reads as 0 here and as 999 for
        // RangeMax.
        if (const YAML::Node node = root["RangeMin"]; node && !node.IsNull()) {
            rangeMin = ValueOr<std::int32_t>(node, 0);
        }
        if (const YAML::Node node = root["RangeMax"]; node && !node.IsNull()) {
            rangeMax = ValueOr<std::int32_t>(node, 999);
        }
    } catch (const std::exception&) {
        // A damaged file: what was read stays, the rest keeps its defaults.
    }
}

bool CYamlConfig::Save() {
    if (folder.empty() || !EnsureFolder(folder)) return false;
    YAML::Emitter out;
    out << YAML::BeginMap;
    out << YAML::Key << "SearchFilter" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "SiMax" << YAML::Value << siMaxText;
    out << YAML::Key << "SizeMax" << YAML::Value << sizeMaxText;
    out << YAML::Key << "LineMax" << YAML::Value << lineMax;
    out << YAML::EndMap;
    out << YAML::Key << "Notes" << YAML::Value << notes;
    out << YAML::Key << "Ini" << YAML::Value << ini;
    out << YAML::Key << "Csv" << YAML::Value << csv;
    out << YAML::Key << "Xls" << YAML::Value << xls;
    if (!openDefaultDir.empty()) {
        out << YAML::Key << "OpenDefaultDir" << YAML::Value << WideToUtf8(openDefaultDir);
    }
    out << YAML::Key << "RangeMin" << YAML::Value << rangeMin;
    out << YAML::Key << "RangeMax" << YAML::Value << rangeMax;
    if (!searchDirs.empty()) {
        out << YAML::Key << "SearchDir" << YAML::Value << YAML::BeginSeq;
        // Only the newest entries are written and the list in memory is not trimmed: with 25
        // folders and a limit of 20, indexes 5 to 24 are saved.
        const std::size_t first = searchDirs.size() > kHistoryLimit ? searchDirs.size() - kHistoryLimit : 0;
        for (std::size_t i = first; i < searchDirs.size(); ++i) {
            out << WideToUtf8(searchDirs[i]);
        }
        out << YAML::EndSeq;
    }
    out << YAML::Key << "Ct" << YAML::Value << ct;
    out << YAML::Key << "Cx" << YAML::Value << cx;
    out << YAML::Key << "Cy" << YAML::Value << cy;
    out << YAML::EndMap;
    if (!out.good()) return false;
    return ReplaceFileContent(fullPath, std::string(out.c_str(), out.size()));
}

// Returns true only when the path was new to the folder history; settings changes alone still save
// but return false.
bool CYamlConfig::StoreRequest(const std::wstring& path, std::int32_t newRangeMin, std::int32_t newRangeMax,
                               bool newNotes, bool newIni, bool newCsv, bool newXls) {
    bool added = false;
    if (!path.empty()) {
        bool known = false;
        // An exact comparison, so a path differing only in letter case or a trailing separator
        // counts as new.
        for (const std::wstring& dir : searchDirs) known = known || dir == path;
        if (!known) {
            searchDirs.push_back(path);
            added = true;
        }
    }
    bool changed = added;
    const auto take = [&changed](auto& field, auto value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    take(rangeMin, newRangeMin);
    take(rangeMax, newRangeMax);
    take(notes, newNotes);
    take(ini, newIni);
    take(csv, newCsv);
    take(xls, newXls);
    // Compared and stored even when empty, so an empty path clears the last-used folder.
    if (path != openDefaultDir) {
        openDefaultDir = path;
        changed = true;
    }
    if (changed) Save();
    return added;
}

std::vector<std::wstring> CYamlConfig::ReadList(const YAML::Node& root, const char* key) {
    std::vector<std::wstring> list;
    if (!root.IsMap()) return list;
    const YAML::Node sequence = root[key];
    if (!sequence || !sequence.IsSequence()) return list;
    for (const YAML::Node& entry : sequence) {
        if (entry.IsScalar()) list.push_back(Utf8ToWide(entry.Scalar()));
    }
    return list;
}

}  // namespace varsift
