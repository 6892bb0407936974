/*
 * Tests the path helpers: extension lookup, folder creation, a case-insensitive search for the
 * shallowest subfolder of a given name that also follows folder links, and the shell calls that go
 * through replaceable hooks. The hooks are global, so ShellCallsGoThroughTheInstalledHooks
 * installs an empty set at both ends.
 */
#include "foundation/path_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/shell_hooks.h"
#include "temp_folder.h"

using namespace foundation;

namespace fs = std::filesystem;

namespace {

TEST(PathUtils, GetFileExtension) {
    // The extension is whatever follows the last dot in the whole path, even one in a folder name,
    // and it comes back lowercased.
    EXPECT_EQ(GetFileExtension(L"/dir.old/readme"), L"old/readme");
    EXPECT_EQ(GetFileExtension(L"a.TXT"), L"txt");
    EXPECT_EQ(GetFileExtension(L"noext"), L"");
}

TEST(PathUtils, CreateFolderTreeAndEnsureFolder) {
    TempFolder dir;
    const std::wstring deep = dir / L"a/b/c";
    EXPECT_TRUE(CreateFolderTree(deep));
    EXPECT_TRUE(FolderExists(deep));
    // CreateFolderTree fails on a folder that already exists, while EnsureFolder succeeds either
    // way and creates missing levels.
    EXPECT_FALSE(CreateFolderTree(deep));  // exists already
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(EnsureFolder(dir / L"x/y"));
    EXPECT_TRUE(FolderExists(dir / L"x/y"));
    EXPECT_FALSE(FolderExists(L""));
    EXPECT_FALSE(FolderExists(dir / L"missing"));
}

TEST(PathUtils, FindSubfolderGivesParentOfShallowestMatchIgnoringCase) {
    TempFolder dir;
    fs::create_directories(dir.path() / "ver/Mir200/Envir");
    fs::create_directories(dir.path() / "ver/deeper/a/b/envir");
    // Envir at depth two and envir at depth four both match regardless of case; the shallower one
    // wins and its parent is returned.
    SubfolderMatch m = FindSubfolder(dir.wide(), L"envir");
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.folder, dir / L"ver/Mir200");
    EXPECT_FALSE(FindSubfolder(dir.wide(), L"nothing").found);
    EXPECT_FALSE(FindSubfolder(L"", L"envir").found);
}

// A version whose Mir200 or Envir is a link is found through the link; links that lead
// back up the tree, or nowhere, do not keep the search from ending.
TEST(PathUtils, FindSubfolderMatchesAndEntersLinkedFolders) {
    TempFolder dir;
    fs::create_directories(dir.path() / "store/Mir200/Envir");
    fs::create_directories(dir.path() / "ver");
    fs::create_directory_symlink(dir.path() / "store/Mir200", dir.path() / "ver/Mir200");
    // The search must still end despite this loop back to ver and the link to nothing below.
    fs::create_directory_symlink(dir.path() / "ver", dir.path() / "ver/back");  // a loop
    fs::create_directory_symlink(dir.path() / "missing", dir.path() / "ver/dangling");
    // A linked folder matches by name like any other, giving its parent ver.
    EXPECT_EQ(FindSubfolder(dir / L"ver", L"mir200").folder, dir / L"ver");
    const SubfolderMatch envir = FindSubfolder(dir / L"ver", L"envir");
    EXPECT_TRUE(envir.found);
    EXPECT_EQ(envir.folder, dir / L"ver/Mir200");

    fs::create_directories(dir.path() / "data/Envir");
    fs::create_directories(dir.path() / "ver2/Mir200");
    fs::create_directory_symlink(dir.path() / "data/Envir", dir.path() / "ver2/Mir200/Envir");
    fs::create_directory_symlink(dir.path() / "ver2", dir.path() / "ver2/Mir200/up");
    EXPECT_EQ(FindSubfolder(dir / L"ver2", L"envir").folder, dir / L"ver2/Mir200");
    EXPECT_FALSE(FindSubfolder(dir / L"ver2", L"nothing").found);
    EXPECT_FALSE(FindSubfolder(dir / L"ver", L"nothing").found);
}

TEST(PathUtils, ShellCallsGoThroughTheInstalledHooks) {
    // With no hooks installed, browsing returns an empty path and showing a file reports failure.
    InstallShellHooks({});
    EXPECT_EQ(BrowseForFolder(nullptr, L"/tmp"), L"");
    EXPECT_FALSE(ShowInExplorer(L"/tmp/x"));
    ShellHooks hooks;
    hooks.browseForFolder = [](void*, const std::wstring& start) { return start + L"/picked"; };
    hooks.showInFolder = [](const std::wstring& p) { return !p.empty(); };
    InstallShellHooks(hooks);
    EXPECT_EQ(BrowseForFolder(nullptr, L"/tmp"), L"/tmp/picked");
    EXPECT_TRUE(ShowInExplorer(L"/tmp/x"));
    EXPECT_FALSE(ShowInExplorer(L""));
    InstallShellHooks({});
}

}  // namespace
