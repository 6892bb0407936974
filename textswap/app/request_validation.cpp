/*
 * Checks a request's boxes in a fixed order and turns the suffix box into the engine's include and
 * exclude filters. The backup suffix is always added to the exclude filter, whatever the settings
 * list.
 */
#include "request_validation.h"

#include "foundation/path_utils.h"
#include "foundation/text_utils.h"
#include "platform/files.h"
#include "textswap/search_param.h"
#include "uikit/app.h"

using namespace foundation;
using namespace textswap;

std::wstring RequestProblem(bool replace, const RequestTexts& request) {
    if (request.path.empty()) return L"请选择搜索路径!";
    if (!FolderExists(request.path) && !platform::IsRegularFile(request.path)) return L"搜索目录不存在,请重新选择!";
    if (request.searchText.empty()) return L"请填写搜索内容!";
    if (replace && request.searchText == request.replacement) return L"搜索内容不能与替换内容相同!";
    return {};
}

std::wstring NormaliseSuffixText(std::wstring text) {
    for (const wchar_t* separator : {L"\uFF1B", L",", L"\uFF0C", L" "}) text = ReplaceAll(text, separator, L";");
    while (text.find(L";;") != std::wstring::npos) text = ReplaceAll(text, L";;", L";");
    // After collapsing, a text made only of separators has no first non-';' unit and yields empty.
    const std::size_t first = text.find_first_not_of(L';');
    if (first == std::wstring::npos) return {};
    const std::size_t last = text.find_last_not_of(L';');
    return text.substr(first, last - first + 1);
}

std::wstring IncludeFilterOf(const std::wstring& suffixText) {
    // A '*' anywhere, even inside "t*xt", drops the include filter entirely.
    return suffixText.find(L'*') != std::wstring::npos ? std::wstring() : suffixText;
}

std::wstring ExcludeFilterOf(const std::wstring& excludeSuffixes) {
    return excludeSuffixes.empty() ? std::wstring(kBackupSuffix) : excludeSuffixes + L";" + kBackupSuffix;
}

// Any one of the three replace bits is enough; an option word with none of them gives false.
bool HasReplaceKind(std::uint32_t options) {
    return (options & (OPT_REPLACE_TEXT | OPT_REPLACE_FILE_NAMES | OPT_REPLACE_FOLDER_NAMES)) != 0;
}
