// varsift's result tree shows each hit's line in its file's encoding: scripts saved as UTF-8
// (with or without a byte-order mark) beside GBK ones in one version. A screenshot goes to
// build/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "main_frame_wnd.h"
#include "platform/files.h"
#include "support/screenshot.h"
#include "support/varsift_driving.h"
#include "support/varsift_program.h"
#include "uikit/test_hooks.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

// Screenshot folder in the build tree; it ends in a slash so that file names are appended to it
// directly.
const std::string kShots = std::string(TOOLS_BINARY_DIR) + "/screenshots/";

// Adds nothing of its own: programFolder, RunProgram and the driving helpers all come from
// VarsiftProgramTest.
class VarsiftLineTextsTest : public VarsiftProgramTest {};

TEST_F(VarsiftLineTextsTest, UtfEightAndGbkScriptsShowTheirLinesAsWritten) {
    // The scripts sit below v/Mir200/Envir/Market_Def in the program folder, and v is the version
    // path given on the command line.
    const fs::path envir = fs::path(programFolder) / "v" / "Mir200" / "Envir" / "Market_Def";
    fs::create_directories(envir);
    // The UTF-8 byte-order mark, which only bom.txt starts with.
    const std::string bom = "\xEF\xBB\xBF";
    // UTF-8: 西游神之地, 盟重; GBK: 比奇城, and 瑗挎父, whose GBK bytes are also valid UTF-8.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"bom.txt", bom + "MOV G8 1\r\nGetMapGate \xE8\xA5\xBF\xE6\xB8\xB8\xE7\xA5\x9E\xE4\xB9\x8B\xE5\x9C\xB0 G8\r\n"},
        {"gbk.txt", "GetMapGate \xB1\xC8\xC6\xE6\xB3\xC7 G8\nMOV G8 \xE8\xA5\xBF\xE6\xB8\xB8\n"},
        {"plain.txt", "[@main]\n#SAY \xE7\x9B\x9F\xE9\x87\x8D\tG8\n"},
    };
    // Binary mode writes the CRLF endings of bom.txt and the raw GBK bytes to disk unchanged.
    for (const auto& file : files) std::ofstream(envir / file.name, std::ios::binary) << file.bytes;

    RunProgram({(fs::path(programFolder) / "v").string()}, [&](CMainFrameWnd& w) {
        // A path on the command line starts a search at once, so the lists can only be read after
        // it and its overlay have ended.
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return !w.searching && !w.loadingPanel.IsVisible(); }));
        const int row = RowOf(w, "lb_var_use", L"G8");
        ASSERT_GE(row, 0);
        ClickRow(w, "lb_var_use", row);
        // Each file row shows the full path, so the expected rows are built from the script folder
        // plus a slash.
        const std::wstring folder = platform::WidePath(envir.string()) + L"/";
        EXPECT_EQ(TreeRows(w, "tv_var_info"), (std::vector<std::wstring>{
                                                  L"0|文件位置    所在行      所在行文本 (3)",
                                                  L"0|" + folder + L"bom.txt",
                                                  L"1|         1           MOV G8 1",
                                                  L"1|         2           GetMapGate 西游神之地 G8",
                                                  L"0|" + folder + L"gbk.txt",
                                                  L"1|         1           GetMapGate 比奇城 G8",
                                                  L"1|         2           MOV G8 瑗挎父",
                                                  L"0|" + folder + L"plain.txt",
                                                  L"1|         2           #SAY 盟重 G8",
                                              }));
        SaveScreenshot(w, kShots + "varsift_utf8_lines.png");
        ClickButton(w, "btn_close");
    });
}

}  // namespace
