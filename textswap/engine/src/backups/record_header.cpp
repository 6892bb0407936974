// The header line of a backup record file. Its five texts may hold "|" and ":" themselves;
// only the lengths (in UTF-16 units, as the dialog that reads them counts) separate them.
#include "textswap/search_param.h"
#include "textswap/text_functions.h"

#include <cstddef>

namespace textswap {

namespace {

std::size_t Utf16Length(const std::wstring& text) {
    std::size_t units = 0;
    for (const wchar_t c : text) units += static_cast<std::uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace

std::wstring CSearchParam::BuildHeaderLine() const {
    std::wstring rootsText;
    for (const auto& root : roots)
        if (!root.empty()) rootsText += L":" + root;
    const std::wstring texts[5] = {rootsText, StripLineBreaks(searchText), StripLineBreaks(replacementText),
                                   includeSuffixes, std::to_wstring(OptionWord())};
    std::wstring lengths;
    std::wstring joined;
    for (const auto& text : texts) {
        if (!lengths.empty()) lengths += L":";
        lengths += std::to_wstring(Utf16Length(text));
        joined += text;
    }
    return L"0|" + lengths + L"|" + joined;
}

}  // namespace textswap
