// Settings-file base of both tools' settings objects and of the remarks store: a folder, a
// file name, the composed full path and a whole-file read. One object belongs to one thread.
#pragma once

#include <string>

namespace foundation {

class CConfigFile {
public:
    virtual ~CConfigFile() = default;

    // Replaces the file name; false (and nothing changes) when it is the same name.
    bool SetFileName(const std::wstring& name);
    // full path := folder + separator + file name; also its UTF-8 form.
    void ComposePath();
    // The whole file into out. A missing or unreadable file gives false; an empty file true.
    bool ReadAll(std::string& out) const;

    std::wstring folder;  // without a trailing separator; set by the owner
    std::wstring fullPath;
    std::wstring fileName;
    std::string fullPathUtf8;
};

}  // namespace foundation
