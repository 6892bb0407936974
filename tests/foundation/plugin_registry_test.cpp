/*
 * Loads fake shared libraries through CPluginRegistry after copying them into a temporary folder
 * under .ins names. It checks what the registry records by file name and by extension, the exports
 * each plug-in kind demands, which library owns an extension two of them claim, and that
 * ReleaseAll empties both maps. SearchCount drives an entry through its exported calls, and the
 * count its search writes tells the libraries apart.
 */
#include "foundation/plugin_registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

using namespace foundation;

namespace fs = std::filesystem;

namespace {

// Copies the fake libraries built beside this test into a plug-in folder under new names.
void Install(const TempFolder& dir, const char* built, const char* name) {
    // FAKE_PLUGIN_DIR comes from the build; copy_file in its default mode fails when name already
    // exists in dir.
    fs::copy_file(fs::path(FAKE_PLUGIN_DIR) / built, dir.path() / name);
}

int SearchCount(const PluginEntry* entry) {
    void* context = nullptr;
    // Starts at -1, so a search that never writes the count shows up in the result.
    int count = -1;
    // initialize fills context, which search and display then receive, so the three calls must
    // come in this order.
    entry->initialize(&context);
    entry->search(context, entry->docType, nullptr, u"x", 0, &count);
    entry->display(context);
    return count;
}

TEST(PluginRegistry, SuffixRulesAndTheLaterLibraryWins) {
    TempFolder dir;
    Install(dir, "libfake_plugin_full.so", "a.ins");
    CPluginRegistry registry(PluginKind::TextSearch);
    ASSERT_TRUE(registry.Load(dir.wide(), L"a.ins"));
    // '0:xls;bad;x:y;1:' registers only "xls".
    ASSERT_EQ(registry.pluginsByExt.size(), 1u);
    ASSERT_NE(registry.FindByExtension(L"xls"), nullptr);
    EXPECT_EQ(registry.FindByExtension(L"xls")->docType, 0);
    EXPECT_EQ(registry.FindByExtension(L"XLS"), nullptr);  // keys compare exactly
    ASSERT_EQ(registry.pluginsByName.count(L"a.ins"), 1u);
    // The by-name entry carries type -1, not the type of any suffix item.
    EXPECT_EQ(registry.pluginsByName[L"a.ins"].docType, -1);
    EXPECT_EQ(SearchCount(registry.FindByExtension(L"xls")), 10);

    // The second library also claims xls, and loading it replaces the extension's entry, as the
    // count of 22 and the file name b.ins show.
    Install(dir, "libfake_plugin_second.so", "b.ins");
    ASSERT_TRUE(registry.Load(dir.wide(), L"b.ins"));
    EXPECT_EQ(SearchCount(registry.FindByExtension(L"xls")), 22);  // "2:xls" of the later library
    EXPECT_EQ(registry.FindByExtension(L"xls")->fileName, L"b.ins");
    registry.ReleaseAll();
    EXPECT_TRUE(registry.pluginsByName.empty());
    EXPECT_TRUE(registry.pluginsByExt.empty());
}

TEST(PluginRegistry, LibraryMissingAnExportIsRefused) {
    TempFolder dir;
    Install(dir, "libfake_plugin_text_only.so", "t.ins");
    CPluginRegistry variables(PluginKind::VariableSearch);
    EXPECT_FALSE(variables.Load(dir.wide(), L"t.ins"));  // no SearchVar
    EXPECT_TRUE(variables.pluginsByName.empty());
    CPluginRegistry text(PluginKind::TextSearch);
    EXPECT_TRUE(text.Load(dir.wide(), L"t.ins"));
    // A file that is not in the folder fails the load.
    EXPECT_FALSE(text.Load(dir.wide(), L"missing.ins"));
    text.ReleaseAll();
}

TEST(PluginRegistry, LoadFolderLoadsEveryInsFile) {
    TempFolder dir;
    Install(dir, "libfake_plugin_full.so", "a.ins");
    // The same library under another suffix: LoadFolder passes over it, so only a.ins is counted.
    Install(dir, "libfake_plugin_full.so", "ignored.so");
    CPluginRegistry registry(PluginKind::VariableSearch);
    registry.LoadFolder(dir.wide());
    EXPECT_EQ(registry.pluginsByName.size(), 1u);
    // A missing folder leaves the registry as it was.
    registry.LoadFolder(dir / L"missing");
    registry.ReleaseAll();
}

}  // namespace
