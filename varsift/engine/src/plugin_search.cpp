// Searching a workbook through the document plug-in. Until the plug-in host is in place no
// library serves any extension, so a workbook yields no hits.
#include "varsift/search_match.h"

void CSearchMatch::SearchPluginFile(const std::wstring& /*path*/) {}
