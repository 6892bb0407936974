// Replacing a file's whole content safely: the settings files of both tools, the remarks
// store and the variable tool's rename executor. Any thread, one file at a time.
#pragma once

#include <string>

namespace foundation {

// Writes content to a temporary file beside the target and moves it over the target, so a
// failed write leaves the old content (and its permission bits stay). A missing file is
// created. A read-only file or a folder at the path is refused, as opening it for writing
// would be; a symbolic link gets its target rewritten instead of being replaced.
bool ReplaceFileContent(const std::wstring& path, const std::string& content);

}  // namespace foundation
