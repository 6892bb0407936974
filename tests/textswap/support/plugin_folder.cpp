/*
 * Finds the built plug-ins through paths fixed at compile time, which come back empty when not
 * defined. It copies them into a data folder's "plugsearch" folder and copies office fixtures from
 * the test directory.
 */
#include "plugin_folder.h"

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

// Overwriting lets a test install into a folder that already holds a copy.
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

}  // namespace plugin_test
