// The remarks store: one free-text remark per variable name, with the local time it was set,
// kept as UTF-8 JSON beside the scripts of a version ("Velmo平台变量占用说明.json" in the
// Envir folder; an older "XR580274619变量占用说明.json" in the version folder is read when the
// current file is missing and never written).
//
// The main window owns one store, reloads it at every search start, reads a name's remark
// when the name is selected and sets remarks from the remark dialog; every change is written
// at once. UI thread only; no locking.
#pragma once

#include <string>
#include <unordered_map>

#include "foundation/config_file.h"
#include "foundation/utf8_buffer.h"

namespace varsift {

inline constexpr const wchar_t* kRemarksFileName = L"Velmo平台变量占用说明.json";
inline constexpr const wchar_t* kLegacyRemarksFileName = L"XR580274619变量占用说明.json";
// Shown by the main window when SetRemark fails.
inline constexpr const wchar_t* kRemarkSaveFailedText = L"变量说明保存失败,请重试!";

// The section labels, the Integer2 name and the numbered button, icon and buff names are
// upper-cased in ASCII; every other name is its own key.
std::wstring NormalizeRemarkKey(const std::wstring& name);

struct RemarkRecord {
    std::wstring key;  // the member name written on save
    std::wstring content;
    std::wstring createdAt;  // "2025.03.09 14:05:00"
};

struct Remark {
    std::wstring content;
    std::wstring createdAt;
};

struct SetRemarkResult {
    bool ok = false;
    std::wstring createdAt;
};

class CVarUseDriver : public foundation::CConfigFile {
public:
    CVarUseDriver();

    // Replaces the store by the remarks of a version. True when there is no file, or when
    // the file was read and was valid JSON (a member of the wrong shape ends the reading but
    // keeps what came before). Later saves always go to the current file in envirDir; a
    // current file that could not be read whole is never saved over (Save fails) until the
    // next Load, so that the remarks it holds are not lost.
    bool Load(const std::wstring& versionDir, const std::wstring& envirDir);

    // The remark of a name, or two empty texts.
    Remark GetRemark(const std::wstring& name) const;

    // Stores text with the current local time and writes the file. On failure the name keeps
    // the remark it had before (none when it had none).
    SetRemarkResult SetRemark(const std::wstring& name, const std::wstring& text);

    // Writes the whole store, pretty-printed, through a temporary file moved over the old
    // one. An empty store is not written (true). False when the file could not be written,
    // or must be kept (see Load); the previous file then stays as it was.
    bool Save();

    std::size_t size() const { return entries_.size(); }

private:
    enum class ReadOutcome { Complete, Stopped, NotJson };
    // Adds the members of the file's text, in byte order of their names, up to the first
    // of the wrong shape.
    ReadOutcome ReadRemarks(const std::string& text);

    std::unordered_map<std::wstring, RemarkRecord> entries_;  // by normalised name
    bool keepDamagedFile_ = false;
    foundation::CUtf8Buffer utf8_;
};

// The remark dialog's two label lines.
std::wstring RemarkDialogVersionText(const std::wstring& versionDir);
std::wstring RemarkDialogVarText(const std::wstring& varName);

}  // namespace varsift
