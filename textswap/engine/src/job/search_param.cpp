// Reset values, copying, the root list and the two callback helpers of CSearchParam.
#include "textswap/search_param.h"

#include <cstdint>

#include "platform/files.h"
#include "textswap/text_functions.h"

namespace textswap {

using foundation::SEARCH_FILE;
using foundation::SEARCH_HIT;

// Returns every field to its default but keeps userData, the pointer handed back to each callback.
void CSearchParam::Reset() {
    void* keptUserData = userData;
    *this = CSearchParam();
    userData = keptUserData;
}

// Self-assignment is skipped; otherwise the whole object is copy-assigned.
void CSearchParam::Assign(const CSearchParam& other) {
    if (this != &other) *this = other;
}

// Keeps the pieces between '|' that exist as paths, in their order; when none exists roots stays
// empty, which BeginJob reports as SEARCH_ERR_NO_PATH.
void CSearchParam::SetRoots(const std::wstring& list) {
    roots.clear();
    // Windows would also turn a bare drive letter ("C:") into its root folder; Linux paths
    // have no drive letters, so every piece is taken as it stands.
    for (const std::wstring& piece : SplitText(list, L"|", false)) {
        if (platform::PathExists(piece)) roots.push_back(piece);
    }
}

// Called with 1 when a file is begun and 0 or 2 when it is settled; without a callback or
// notifyEachFile nothing is sent and 0 is returned.
int CSearchParam::NotifyFile(int code, const std::wstring* path) const {
    if (callback == nullptr || !notifyEachFile) return 0;
    return callback(SEARCH_FILE, code, path, userData);
}

// The flag goes as 1 or 0 and an index of 7 arrives as the pointer value 7.
int CSearchParam::NotifyResult(bool flag, std::int32_t index) const {
    if (callback == nullptr) return 0;
    // The index travels in the pointer argument, as the window expects it.
    return callback(SEARCH_HIT, flag ? 1 : 0, reinterpret_cast<const void*>(static_cast<std::intptr_t>(index)),
                    userData);
}

// Used for job events such as SEARCH_STARTED and SEARCH_FINISHED, which carry no argument.
int CSearchParam::NotifyEvent(int code) const {
    if (callback == nullptr) return 0;
    return callback(code, 0, nullptr, userData);
}

namespace {

// Ties one option bit to the bool member it stands for, through a pointer to member.
struct OptionBit {
    std::uint32_t bit;
    bool CSearchParam::*field;
};

// One table serves both SetOptionWord and OptionWord, so an option added here is read and written
// alike.
constexpr OptionBit kOptionBits[] = {
    {OPT_CASE_SENSITIVE, &CSearchParam::caseSensitive},
    {OPT_WHOLE_WORDS, &CSearchParam::wholeWords},
    {OPT_INCLUDE_SUBFOLDERS, &CSearchParam::includeSubfolders},
    {OPT_INCLUDE_FILE_NAME, &CSearchParam::includeFileName},
    {OPT_INCLUDE_HIDDEN, &CSearchParam::includeHidden},
    {OPT_INCLUDE_REPARSE, &CSearchParam::includeReparse},
    {OPT_INCLUDE_SYSTEM, &CSearchParam::includeSystem},
    {OPT_SEARCH_BINARY, &CSearchParam::searchBinary},
    {OPT_TRY_ALL_ENCODINGS, &CSearchParam::tryAllEncodings},
    {OPT_FORCE_UTF8, &CSearchParam::forceUtf8},
    {OPT_NAME_FILTER, &CSearchParam::nameFilter},
    {OPT_INCLUDE_READONLY, &CSearchParam::includeReadOnly},
    {OPT_KEEP_FILE_TIMES, &CSearchParam::keepFileTimes},
    {OPT_BACKUP_BEFORE, &CSearchParam::backupBefore},
    {OPT_BACKUP_TO_FOLDER, &CSearchParam::backupToFolder},
    {OPT_DOT_MATCHES_NEWLINE, &CSearchParam::dotMatchesNewline},
    {OPT_LIST_ONLY, &CSearchParam::listOnly},
    {OPT_INVERT_MATCH, &CSearchParam::invertMatch},
    {OPT_PREVIEW_REPLACEMENT, &CSearchParam::previewReplacement},
    {OPT_NOTIFY_EACH_FILE, &CSearchParam::notifyEachFile},
    {OPT_FIRST_MATCH_ONLY, &CSearchParam::firstMatchOnly},
    {OPT_REPLACE_FILE_NAMES, &CSearchParam::replaceFileNames},
    {OPT_RESTORE_BACKUPS, &CSearchParam::restoreBackups},
    {OPT_DELETE_BACKUPS, &CSearchParam::deleteBackups},
    {OPT_REPLACE_TEXT, &CSearchParam::replaceContents},
    {OPT_REPLACE_FOLDER_NAMES, &CSearchParam::replaceFolderNames},
};

}  // namespace

void CSearchParam::SetOptionWord(std::uint32_t flags) {
    // Every field in the table is set, so a bit missing from flags clears its field; bits with no
    // row are ignored.
    for (const OptionBit& option : kOptionBits) this->*option.field = (flags & option.bit) != 0;
}

std::uint32_t CSearchParam::OptionWord() const {
    std::uint32_t word = 0;
    for (const OptionBit& option : kOptionBits) {
        // Restore and delete backups are taken in but never given back, so a word with them set
        // comes back without those two bits.
        if (option.bit == OPT_RESTORE_BACKUPS || option.bit == OPT_DELETE_BACKUPS) continue;
        if (this->*option.field) word |= option.bit;
    }
    return word;
}

}  // namespace textswap
