#include "plugin_folder.h"

#include "content_job.h"

namespace fs = std::filesystem;

namespace plugin_test {

fs::path DocbridgePath() {
#ifdef DOCBRIDGE_PLUGIN_PATH
    return DOCBRIDGE_PLUGIN_PATH;
#else
    return {};
#endif
}

fs::path FailingPluginPath() {
#ifdef FAILING_PLUGIN_PATH
    return FAILING_PLUGIN_PATH;
#else
    return {};
#endif
}

void InstallPlugins(const fs::path& dataFolder, const std::vector<fs::path>& libraries) {
    const fs::path folder = dataFolder / "plugsearch";
    fs::create_directories(folder);
    for (const fs::path& library : libraries)
        fs::copy_file(library, folder / library.filename(), fs::copy_options::overwrite_existing);
}

void CopyFixture(const std::string& fixture, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(TOOLS_TEST_DIR) / "fixtures" / fixture, to, fs::copy_options::overwrite_existing);
}

std::vector<std::string> RecordLines(const fs::path& record) {
    std::string bytes = content_test::ReadFile(record);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= bytes.size() && !bytes.empty()) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

}  // namespace plugin_test
