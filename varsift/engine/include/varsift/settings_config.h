// The settings of the variable tool, kept as YAML in "searchvar.config" in the data folder:
// the last search request (version folder, number range, the four file-kind check boxes),
// the history of version folders, three size and line limits that only the file sets, and
// the window state.
//
// The main-window driver creates one object, calls Init (which loads it), stores a request
// at every search start and the window state at close. Only the UI thread uses it. The file
// is rewritten whole and only after a change; a missing file is written with the defaults; a
// damaged one is read as far as it goes and left as it is; write failures are silent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config_file.h"

namespace YAML {
class Node;
}

namespace varsift {

class CYamlConfig : public foundation::CConfigFile {
public:
    static constexpr const wchar_t* kFileName = L"searchvar.config";
    // The file keeps at most this many folders of the history, the newest ones.
    static constexpr std::size_t kHistoryLimit = 20;

    // folder := dataFolder; file name "searchvar.config"; full path composed; Load.
    void Init(const std::wstring& dataFolder);

    // Defaults, then the file, key by key: a value of the wrong form keeps its default. A
    // missing file is written with the defaults first.
    void Load();
    // Writes the whole file (the history cut to its newest kHistoryLimit entries), creating
    // the folder when needed. False when the folder is unset or cannot be made, or the file
    // could not be written.
    bool Save();
    // Remembers the request of a search that is starting; saves when anything changed or
    // the folder differs from the last one. Returns whether path was new to the history
    // (it is then appended at its end).
    bool StoreRequest(const std::wstring& path, std::int32_t rangeMin, std::int32_t rangeMax, bool notes, bool ini,
                      bool csv, bool xls);
    // The scalar entries of the sequence under key, in file order; empty when the key is
    // missing or no sequence.
    static std::vector<std::wstring> ReadList(const YAML::Node& root, const char* key);

    std::vector<std::wstring> searchDirs;  // SearchDir, oldest first
    std::int32_t rangeMin = 0;             // RangeMin
    std::int32_t rangeMax = 999;           // RangeMax
    std::int32_t siMax = 10240;            // SearchFilter/SiMax, parsed: pre-filter threshold
    std::int32_t sizeMax = 0;              // SearchFilter/SizeMax, parsed: 0 = no limit
    std::string siMaxText = "10KB";        // SiMax as written
    std::string sizeMaxText = "0";         // SizeMax as written
    std::int32_t lineMax = 0;              // SearchFilter/LineMax: 0 = no limit
    bool notes = true;                     // Notes: include comment lines
    bool ini = true;                       // Ini
    bool csv = true;                       // Csv
    bool xls = true;                       // Xls
    std::wstring openDefaultDir;           // OpenDefaultDir: the folder of the last search
    std::int32_t cx = -1;                  // Cx
    std::int32_t cy = -1;                  // Cy
    std::int32_t ct = -1;                  // Ct

private:
    void SetDefaults();
};

}  // namespace varsift
