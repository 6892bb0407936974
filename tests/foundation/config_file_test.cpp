/*
 * Tests CConfigFile: a folder and a file name compose into wide and UTF-8 full paths, and ReadAll
 * loads the whole file, failing on a missing file or a folder.
 */
#include "foundation/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

using namespace foundation;

namespace {

TEST(ConfigFile, SetFileNameComposeAndRead) {
    TempFolder dir;
    CConfigFile file;
    file.folder = dir.wide();
    EXPECT_TRUE(file.SetFileName(L"search.config"));
    // Setting the same name again returns false, so true means the name changed.
    EXPECT_FALSE(file.SetFileName(L"search.config"));
    file.ComposePath();
    EXPECT_EQ(file.fullPath, dir / L"search.config");
    EXPECT_EQ(file.fullPathUtf8, (dir.path() / "search.config").string());

    // The stale text shows ReadAll empties its output even when it fails.
    std::string out = "stale";
    EXPECT_FALSE(file.ReadAll(out));  // missing
    EXPECT_TRUE(out.empty());
    { std::ofstream(dir.path() / "search.config"); }
    EXPECT_TRUE(file.ReadAll(out));  // empty file
    EXPECT_TRUE(out.empty());
    { std::ofstream(dir.path() / "search.config", std::ios::binary) << "Ct: 2\n"; }
    EXPECT_TRUE(file.ReadAll(out));
    EXPECT_EQ(out, "Ct: 2\n");
}

TEST(ConfigFile, AFolderInPlaceOfTheFileIsUnreadable) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "search.config");
    CConfigFile file;
    file.folder = dir.wide();
    file.SetFileName(L"search.config");
    file.ComposePath();
    std::string out = "stale";
    EXPECT_FALSE(file.ReadAll(out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
