/*
 * Checks the editor resources that both programs carry. Registering either program's table makes
 * the same editor entries findable, but the plugin and runtime-library ids trade places between
 * the two. The carried launcher is unpacked from its LZMA resource next to the extracted editor
 * settings and then run for real. Each test ends by registering an empty table, so later tests do
 * not inherit a program's resources.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "carried_resources.h"
#include "foundation/carried_resources.h"
#include "foundation/resource_table.h"
#include "platform/files.h"
#include "temp_folder.h"

using namespace foundation;

namespace fs = std::filesystem;

namespace {

TEST(CarriedTable, BothProgramsCarryTheEditorWithIdsSwapped) {
    RegisterVarsiftResources();
    EXPECT_NE(FindCarriedResource("ZIP", IDR_EDITOR_LZMA).data, nullptr);
    EXPECT_NE(FindCarriedResource("ZIP", IDR_EDITOR_SETTINGS).data, nullptr);
    EXPECT_EQ(CurrentCarriedIds().plugin, 105);
    EXPECT_EQ(CurrentCarriedIds().runtimeLibraries, 104);
    RegisterTextswapResources();
    EXPECT_EQ(CurrentCarriedIds().plugin, 104);
    EXPECT_EQ(CurrentCarriedIds().runtimeLibraries, 105);
    // Registering nothing resets the shared table; without it the textswap table would stay in
    // place for later tests.
    RegisterCarriedResources(nullptr, 0);
}

// The carried launcher, unpacked as a program would, opens the file at its line in the
// first editor it finds on the PATH.
TEST(CarriedTable, UnpackedLauncherStartsAnEditorAtTheLine) {
    TempFolder dir;
    RegisterVarsiftResources();
    const std::wstring data = dir / L"datadb";
    ASSERT_TRUE(platform::MakeFolder(data));
    ASSERT_TRUE(ExtractZipResource(nullptr, IDR_EDITOR_SETTINGS, data));
    ResourceView editor = FindCarriedResource("ZIP", IDR_EDITOR_LZMA);
    const std::wstring launcher = data + L"/notepad.exe";
    ASSERT_TRUE(UnpackLzmaToFile(editor.size, launcher, editor.data));
    // The table can be reset before the launch, because the launcher runs afterwards as a separate
    // process through std::system.
    RegisterCarriedResources(nullptr, 0);
    ASSERT_TRUE(fs::exists(fs::path(data) / "xml/editors.xml"));

    fs::create_directories(dir.path() / "bin");
    const fs::path log = dir.path() / "args.log";
    const fs::path fake = dir.path() / "bin/gedit";
    // The fake gedit writes each argument it receives on its own line to args.log, so the expected
    // text shows how the launcher split them.
    std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string() << "'\n";
    fs::permissions(fake, fs::perms::owner_all);

    // PATH holds only the bin folder, so gedit is the one editor the launcher can find; the space
    // in the file name checks that the path arrives as one argument.
    const std::string command =
        "PATH='" + (dir.path() / "bin").string() + "' '" + platform::NativePath(launcher) + "' -n42 '/v/some file.txt'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "+42\n/v/some file.txt\n");
}

}  // namespace
