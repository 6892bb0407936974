/*
 * Keeps one remark per variable in memory, keyed by a normalized variable name, and mirrors all of
 * them to one JSON file. Load picks the current file in the environment folder, or else the legacy
 * file in the version folder, reads it up to three times, and afterwards always aims saves at the
 * current file's path, so a legacy store moves to the current file on its first save. ReadRemarks
 * fills entries_ and keeps one remark where several members name the same variable. GetRemark and
 * SetRemark look names up through NormalizeRemarkKey, and SetRemark writes the whole store through
 * Save, restoring the earlier entry when the write fails. A current file that was not read whole
 * blocks every save.
 */
#include "varsift/remarks_store.h"

#include <nlohmann/json.hpp>

#include <cwchar>
#include <exception>
#include <optional>
#include <regex>

#include "foundation/debug_trace.h"
#include "foundation/replace_file_content.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace varsift {

using foundation::ReplaceFileContent;

namespace {

// A path counts only when it exists and is not a folder, so a folder carrying the remarks file
// name is treated as no store at all.
bool IsPlainFile(const std::wstring& path) { return platform::PathExists(path) && !platform::IsFolder(path); }

// Zero-padded year.month.day hour:minute:second, the 19-character shape that IsRemarkTime accepts,
// so the remarks this store writes compare in time order.
std::wstring LocalTimeText() {
    const platform::LocalTime now = platform::CurrentLocalTime();
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%04d.%02d.%02d %02d:%02d:%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return text;
}

// True when a createdAt text is in the store's format ("2025.03.09 14:05:00"), in which
// the text order is the time order.
bool IsRemarkTime(const std::wstring& text) {
    // Each '0' in the shape stands for any digit and every other character must appear as it is;
    // the size check subtracts the terminating null, so only texts of 19 units can pass.
    static const wchar_t kShape[] = L"0000.00.00 00:00:00";
    if (text.size() != sizeof kShape / sizeof kShape[0] - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= L'0' && text[i] <= L'9';
        if (kShape[i] == L'0' ? !digit : text[i] != kShape[i]) return false;
    }
    return true;
}

// Of two remarks of one variable, whether `later` (the member read after `earlier`) is the
// one to keep: the later time wins, a time in the store's format wins over one that is not,
// and otherwise the member read last.
bool KeepsLaterMember(const RemarkRecord& earlier, const RemarkRecord& later) {
    const bool earlierTimed = IsRemarkTime(earlier.createdAt);
    const bool laterTimed = IsRemarkTime(later.createdAt);
    // Example: an empty createdAt against a store-format time loses to the timed one; with both
    // timed, an equal or greater later text wins, so ties go to the member read last; with neither
    // timed, the later member is kept.
    if (earlierTimed != laterTimed) return laterTimed;
    return !earlierTimed || later.createdAt >= earlier.createdAt;
}

}  // namespace

std::wstring NormalizeRemarkKey(const std::wstring& name) {
    // The expression is case-sensitive, so it matches only mixed-case spellings; upper-casing them
    // gives the all-upper spelling, which itself does not match and is returned unchanged.
    // Example: "[@OnTimer5]" and "[@ONTIMER5]" both give "[@ONTIMER5]". A number with a leading
    // zero, as in "[@OnTimer05]", does not match and keeps its own key.
    static const std::wregex upperCased(
        LR"(^(\[@OnTimer(?:0|[1-9]\d*)\]|\[@StdModeFunc(?:0|[1-9]\d*)\]|\[@UserCmd(?:0|[1-9]\d*)\]|Integer2|AddButton (?:0|[1-9]\d*)|SetIcon (?:0|[1-9]\d*)|SetClientBuff (?:0|[1-9]\d*))$)",
        std::regex::ECMAScript);
    if (!std::regex_match(name, upperCased)) return name;
    std::wstring key(name);
    for (wchar_t& c : key) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return key;
}

CVarUseDriver::CVarUseDriver() : utf8_(1024) {}

// entries_ is cleared first, so a failed load leaves an empty store. The result is true when there
// is no file, and when the file was read and parsed as JSON, even if the read stopped part-way.
bool CVarUseDriver::Load(const std::wstring& versionDir, const std::wstring& envirDir) {
    entries_.clear();
    keepDamagedFile_ = false;
    const bool current = IsPlainFile(platform::JoinPath(envirDir, kRemarksFileName));
    // The legacy file is consulted only when the current one is absent, so a current file always
    // wins.
    const bool legacy = !current && IsPlainFile(platform::JoinPath(versionDir, kLegacyRemarksFileName));
    folder = legacy ? versionDir : envirDir;
    SetFileName(legacy ? kLegacyRemarksFileName : kRemarksFileName);
    ComposePath();
    // With no file, the store starts empty and saves are already aimed at the current file.
    if (!current && !legacy) return true;

    std::string text;
    bool read = false;
    for (int attempt = 0; attempt < 3 && !read; ++attempt) read = ReadAll(text);
    // The read went through the legacy path; from here on fullPath names the current file, so the
    // first save writes the migrated remarks there.
    if (legacy) {
        folder = envirDir;
        SetFileName(kRemarksFileName);
        ComposePath();
    }
    const ReadOutcome outcome = read ? ReadRemarks(text) : ReadOutcome::NotJson;
    // Saving over a current file that was not read whole would drop the remarks left unread.
    keepDamagedFile_ = current && outcome != ReadOutcome::Complete;
    // A Stopped read still counts as loaded and keeps the members before the stop. A legacy file
    // never sets keepDamagedFile_, because saves go to the current file and do not overwrite it.
    return read && outcome != ReadOutcome::NotJson;
}

// An empty text is an empty store. A root that is not an object, or a member that is not an object
// or has a non-string content or createdAt, ends the read there and keeps the entries already
// added. A missing field leaves that field of the record empty.
CVarUseDriver::ReadOutcome CVarUseDriver::ReadRemarks(const std::string& text) {
    if (text.empty()) return ReadOutcome::Complete;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const std::exception&) {
        return ReadOutcome::NotJson;
    }
    if (!root.is_object()) return ReadOutcome::Stopped;
    // nlohmann's objects iterate in ascending byte order of the member names.
    for (const auto& [name, value] : root.items()) {
        if (!value.is_object()) return ReadOutcome::Stopped;
        const auto content = value.find("content");
        const auto createdAt = value.find("createdAt");
        if ((content != value.end() && !content->is_string()) ||
            (createdAt != value.end() && !createdAt->is_string())) {
            return ReadOutcome::Stopped;
        }
        RemarkRecord record;
        utf8_.ToWide(name, record.key);
        if (content != value.end()) {
            utf8_.ToWide(content->get_ref<const std::string&>(), record.content);
        }
        if (createdAt != value.end()) {
            utf8_.ToWide(createdAt->get_ref<const std::string&>(), record.createdAt);
        }
        const std::wstring key = NormalizeRemarkKey(record.key);
        // try_emplace stores the record only when the key is new; otherwise entry points at the
        // remark already held, and the two are weighed below.
        const auto [entry, added] = entries_.try_emplace(key, record);
        if (added) continue;
        // Two members name one variable ("[@OnTimer5]" and "[@ONTIMER5]"): one remark is
        // kept, and the next save writes only that one.
        const bool replace = KeepsLaterMember(entry->second, record);
        const RemarkRecord& kept = replace ? record : entry->second;
        const RemarkRecord& dropped = replace ? entry->second : record;
        DEBUG_TRACE(L"remarks of one variable: kept \"%ls\" (%ls), the later; dropped \"%ls\" (%ls)", kept.key.c_str(),
                    kept.createdAt.c_str(), dropped.key.c_str(), dropped.createdAt.c_str());
        if (replace) entry->second = std::move(record);
    }
    return ReadOutcome::Complete;
}

// The name is normalized first, so any spelling that maps to the same key finds the remark; an
// unknown name gives a default Remark.
Remark CVarUseDriver::GetRemark(const std::wstring& name) const {
    const auto found = entries_.find(NormalizeRemarkKey(name));
    if (found == entries_.end()) return {};
    return {found->second.content, found->second.createdAt};
}

// The record's key is the normalized key, so the member name written to the file is that spelling,
// for example "[@ONTIMER5]". result.createdAt holds the new time stamp even when the save fails.
SetRemarkResult CVarUseDriver::SetRemark(const std::wstring& name, const std::wstring& text) {
    const std::wstring key = NormalizeRemarkKey(name);
    SetRemarkResult result{false, LocalTimeText()};
    const auto earlier = entries_.find(key);
    std::optional<RemarkRecord> previous;
    // The copy is taken before the entry is overwritten; it is what a failed save puts back.
    if (earlier != entries_.end()) previous = earlier->second;
    entries_[key] = RemarkRecord{key, text, result.createdAt};
    result.ok = Save();
    if (!result.ok) {
        // The file still holds the earlier remark; keep memory in step with it so that a
        // later save does not drop it.
        if (previous) {
            entries_[key] = std::move(*previous);
        } else {
            entries_.erase(key);
        }
    }
    return result;
}

// An empty store writes nothing and reports success. Otherwise every entry becomes one member
// named by record.key, with content and createdAt. The text is indented by four spaces, keeps
// non-ASCII characters unescaped, and replaces the file at fullPath in one call. A record that
// fails conversion to UTF-8 fails the whole save before anything is written.
bool CVarUseDriver::Save() {
    if (entries_.empty()) return true;
    if (keepDamagedFile_) return false;
    try {
        nlohmann::json root = nlohmann::json::object();
        std::string key;
        std::string content;
        std::string createdAt;
        for (const auto& [normalised, record] : entries_) {
            if (!utf8_.ToUtf8(record.key, key) || !utf8_.ToUtf8(record.content, content) ||
                !utf8_.ToUtf8(record.createdAt, createdAt)) {
                return false;
            }
            root[key] = {{"content", content}, {"createdAt", createdAt}};
        }
        const std::string text = root.dump(4, ' ', false);
        return ReplaceFileContent(fullPath, text);
    } catch (const std::exception&) {
        return false;
    }
}

// Text for the remark dialog: a fixed label followed by the version folder.
std::wstring RemarkDialogVersionText(const std::wstring& versionDir) { return L"版本目录:" + versionDir; }

// Text for the remark dialog: the variable name placed between a fixed opening and a fixed
// closing.
std::wstring RemarkDialogVarText(const std::wstring& varName) { return L"变量 【" + varName + L"】占用说明:"; }

}  // namespace varsift
