/*
 * Splits a record file only at CR LF, after dropping a leading UTF-8 mark. An empty file gives no
 * lines, and a trailing CR LF gives a final empty line: "a\r\nb\r\n" becomes {"a", "b", ""}.
 */
#include "record_lines.h"

#include "content_job.h"

std::vector<std::string> ReadRecordLines(const std::filesystem::path& path) {
    std::string text = content_test::ReadFile(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    if (text.empty()) {
        return lines;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}
