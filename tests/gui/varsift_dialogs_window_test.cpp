// varsift's rename and remark dialogs, opened from the context menu of a used name as a user
// opens them, over a copy of the sample version; the dialogs are answered by the test, which
// types into them and clicks their buttons. Screenshots go to build/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "foundation/conversions.h"
#include "foundation/replace_file_content.h"
#include "main_frame_wnd.h"
#include "platform/files.h"
#include "remark_dialog.h"
#include "replace_dialog.h"
#include "support/layout_check.h"
#include "support/modal_look.h"
#include "support/screenshot.h"
#include "support/varsift_driving.h"
#include "support/varsift_program.h"
#include "uikit/host_dialog.h"
#include "uikit/test_hooks.h"
#include "varsift/rename_executor.h"

using namespace foundation;

using namespace uikit;
namespace fs = std::filesystem;

namespace {

// Folder under the build tree where SaveScreenshot and grab().save write; each test appends its
// own file name.
const std::string kShots = std::string(TOOLS_BINARY_DIR) + "/screenshots/";

// Reads the whole file as raw bytes. If the file cannot be opened, nothing is copied and the
// result is an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text cells of the third column of a workbook's first sheet, "|"-joined, as xlrd reads
// them.
std::string ThirdColumnCells(const fs::path& book) {
    // The workbook path goes to the script as argv[1]. print adds a newline, which is why the
    // expected cell strings end in \n.
    const std::string command =
        "/usr/bin/python3 -c \"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
        "print('|'.join(s.cell_value(r, 2) for r in range(s.nrows)))\" '" +
        book.string() + "'";
    std::string cells;
    // If popen fails, cells stays empty and the comparison in the test fails.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // Reads the output in pieces of at most 511 characters and appends each one, so a long
        // line comes back whole.
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) cells += buffer;
        pclose(pipe);
    }
    return cells;
}

// Each test works on a fresh recursive copy of the sample Mir200 tree under programFolder/version,
// so renames and remark files never touch the samples. Every message box is recorded in boxes and
// answered IDOK unless a test sets another answerer.
class VarsiftDialogsTest : public VarsiftProgramTest {
protected:
    void SetUp() override {
        VarsiftProgramTest::SetUp();
        version = fs::path(programFolder) / "version";
        fs::create_directories(version);
        fs::copy(fs::path(TOOLS_SOURCE_DIR) / "samples" / "Mir200", version / "Mir200", fs::copy_options::recursive);
        envir = version / "Mir200" / "Envir";
        testhooks::SetMessageBoxAnswerer([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }

    // Starts the program on the copied version and runs body once the search has ended.
    void RunOnVersion(std::function<void(CMainFrameWnd&)> body) {
        // Body runs only once the search has ended and the loading panel is hidden, so the name
        // lists are filled. btn_close is clicked after body so the run can end.
        RunProgram({version.string()}, [body](CMainFrameWnd& w) {
            ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return !w.searching && !w.loadingPanel.IsVisible(); }));
            body(w);
            ClickButton(w, "btn_close");
        });
    }

    // Right-clicks the used name on the page of header and picks menuId from the menu.
    static void PickFromMenu(CMainFrameWnd& w, const char* header, const char* list, const std::wstring& name,
                             int menuId) {
        // Only the MENU_RLC menu is answered with menuId; any other menu gets 0.
        testhooks::SetMenuAnswerer([menuId](const std::string& menu, const std::vector<MenuItem>&) {
            return menu == "SMENU:MENU_RLC" ? menuId : 0;
        });
        // header is the tab button that shows list; the row is looked up only after switching to
        // that tab.
        ClickButton(w, header);
        const int row = RowOf(w, list, name);
        // A negative row means the name is not on the page; the assert stops before a right-click
        // on no row.
        ASSERT_GE(row, 0) << list;
        RightClickRow(w, list, row);
    }

    static void TypeAndClick(SHostDialog& dialog, const char* edit, const std::wstring& text, const char* button) {
        TypeInto(dialog, edit, text);
        ClickButton(dialog, button);
    }

    fs::path version;
    fs::path envir;
    std::vector<MessageBoxCall> boxes;
};

TEST_F(VarsiftDialogsTest, TheRenameDialogShowsTheNameAndPreFillsWhatIsToBeChanged) {
    struct Case {
        const char* header;
        const char* list;
        std::wstring name;
        std::wstring preFill;
    };
    // Each case pairs a used name with the text the new-name edit starts with. G and sign names
    // come whole; for timer, button and icon names only the number shows, so [@OnTimer5] gives 5;
    // for HUMAN names only the text after it shows.
    const Case cases[] = {
        {"radio_tab_g", "lb_var_use_g", L"G12", L"G12"},
        {"radio_tab_timer", "lb_var_use_timer", L"[@OnTimer5]", L"5"},
        {"radio_tab_sign", "lb_var_use_sign", L"[100]", L"[100]"},
        {"radio_tab_human", "lb_var_use_human", L"HUMAN 今日签到", L"今日签到"},
        {"radio_tab_button", "lb_var_use_button", L"AddButton 15", L"15"},
        {"radio_tab_seticon", "lb_var_use_seticon", L"SetIcon 3", L"3"},
    };
    RunOnVersion([&](CMainFrameWnd& w) {
        for (const Case& c : cases) {
            std::wstring versionLine, sourceLine, shown;
            // The answerer reads the dialog's three texts and cancels. Only the G12 case shows the
            // dialog and saves a screenshot.
            testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
                versionLine = dialog.FindControl("txt_version_path").GetText();
                sourceLine = dialog.FindControl("txt_src_var").GetText();
                shown = dialog.FindControl("ed_new_var").GetText();
                if (c.name == L"G12") {
                    dialog.ShowWindow(SW_SHOW);
                    QApplication::processEvents();
                    SaveScreenshot(dialog, kShots + "varsift_rename_dialog.png");
                }
                return IDCANCEL;
            });
            PickFromMenu(w, c.header, c.list, c.name, 2001);
            EXPECT_EQ(versionLine,
                      L"版本目录:" + platform::WidePath(version.string()) + L",请在替换前备份此目录文件!!!");
            EXPECT_EQ(sourceLine, L"将变量 【" + c.name + L"】替换为 ↓↓↓↓↓↓ ");
            EXPECT_EQ(shown, c.preFill) << platform::NativePath(c.name);
        }
        // None of the six cancelled dialogs raised a message box.
        EXPECT_TRUE(boxes.empty());
    });
    // Cancelled: nothing was written.
    EXPECT_EQ(ReadFile(envir / "Market_Def" / "Npc_Guard.txt"),
              ReadFile(fs::path(TOOLS_SOURCE_DIR) / "samples/Mir200/Envir/Market_Def/Npc_Guard.txt"));
}

TEST_F(VarsiftDialogsTest, AnEmptyOrUnchangedNameIsRefusedAndTheDialogStaysOpen) {
    RunOnVersion([&](CMainFrameWnd& w) {
        // An empty name, then the unchanged G12, each give an error box and leave the dialog open;
        // but_cancel then closes it, so the returned IDOK is unused.
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            TypeAndClick(dialog, "ed_new_var", L"", "btn_execute");
            EXPECT_TRUE(dialog.IsWindow());
            TypeAndClick(dialog, "ed_new_var", L"G12", "btn_execute");
            EXPECT_TRUE(dialog.IsWindow());
            ClickButton(dialog, "but_cancel");
            return IDOK;  // ignored: the dialog ended itself
        });
        PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", 2001);
        // The boxes come in the order of the two refused attempts.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, L"变量名不能为空!");
        EXPECT_EQ(boxes[1].text, L"变量名没有更改,无需替换!");
        for (const MessageBoxCall& box : boxes) {
            EXPECT_EQ(box.caption, L"温馨提示");
            EXPECT_EQ(box.style, MB_ICONERROR);
        }
    });
}

TEST_F(VarsiftDialogsTest, AConfirmedRenameRewritesExactlyTheFilesOfTheNamesHits) {
    const std::string shopBefore = ReadFile(envir / "Market_Def" / "Shop_Dealer.txt");
    RunOnVersion([&](CMainFrameWnd& w) {
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            TypeAndClick(dialog, "ed_new_var", L"G15", "btn_execute");
            return IDCANCEL;  // ignored: the dialog ended itself
        });
        PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", 2001);
        // Typing G15 and executing gives one box asking for a new search. The lists are not
        // refreshed, so G12 is still listed and G15 is not.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"修改完成,请重新检索以查看最新数据!");
        EXPECT_EQ(boxes[0].caption, L"温馨提示");
        EXPECT_EQ(boxes[0].style, MB_USERICON);
        // The old name stays listed until the next search.
        EXPECT_GE(RowOf(w, "lb_var_use_g", L"G12"), 0);
        EXPECT_LT(RowOf(w, "lb_var_use_g", L"G15"), 0);
    });
    // The script is read as ANSI bytes and converted to UTF-8, so it can be compared with the
    // UTF-8 literals below.
    const std::string guard = WideToUtf8(AnsiToWide(ReadFile(envir / "Market_Def" / "Npc_Guard.txt")));
    EXPECT_NE(guard.find("MOV G15 1\r\n"), std::string::npos) << guard;
    EXPECT_NE(guard.find("INC g0012 1\r\n"), std::string::npos) << guard;
    EXPECT_NE(guard.find("MOV A5 <$STR(G15)>\r\n"), std::string::npos) << guard;
    EXPECT_NE(guard.find("你的积分是<$STR(G15)>分"), std::string::npos) << guard;
    EXPECT_EQ(guard.find("G12"), std::string::npos) << guard;
    // Shop_Dealer holds none of the name's hits, so its bytes must not change.
    EXPECT_EQ(ReadFile(envir / "Market_Def" / "Shop_Dealer.txt"), shopBefore);

    // In the workbook, only the cell that held G12 now holds G15; the G40 and [55] cells stay.
    EXPECT_EQ(ThirdColumnCells(envir / "QuestDiary" / "数据" / "物品表.xls"),
              "脚本|MOV G40 1|SET [55] 1|#SAY <$STR(G15)>\n");
}

// A script whose write fails (as on a full disk) keeps its old names; the closing message,
// answered as a user answers it, names it as not changed and still asks for a new search,
// and the other file of the name's hits is renamed.
TEST_F(VarsiftDialogsTest, ARenameNamesTheScriptItCouldNotChange) {
    const fs::path guard = envir / "Market_Def" / "Npc_Guard.txt";
    const std::string guardBefore = ReadFile(guard);
    // A scoped writer hook: each write goes through ReplaceFileContent except a write to the guard
    // script, which reports failure. The destructor puts back the default writer even when an
    // assertion returns early.
    struct RefusedWrite {
        explicit RefusedWrite(std::wstring refused) {
            varsift::SetTextFileWriterForTests([refused](const std::wstring& path, const std::string& content) {
                return path != refused && ReplaceFileContent(path, content);
            });
        }
        ~RefusedWrite() { varsift::SetTextFileWriterForTests(nullptr); }
    } refused(platform::WidePath(guard.string()));
    testhooks::SetMessageBoxAnswerer({});  // the real box
    std::wstring text, title, buttons;
    bool answered = false;
    RunOnVersion([&](CMainFrameWnd& w) {
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            TypeAndClick(dialog, "ed_new_var", L"G15", "btn_execute");
            return IDCANCEL;  // ignored: the dialog ended itself
        });
        // Collects the box's text, title and button labels, saves a picture, then clicks 确定;
        // answered reports whether that click was made.
        WhenModalShows([&](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text().toStdWString();
            title = box->windowTitle().toStdWString();
            buttons = ButtonTexts(box);
            box->grab().save(QString::fromStdString(kShots + "varsift_rename_unchanged.png"));
            answered = ClickModalButton(box, L"确定");
        });
        PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", 2001);
        EXPECT_TRUE(answered);
    });
    EXPECT_EQ(text, L"修改未全部完成,以下文件未能改写,文件未改动:\n" + platform::WidePath(guard.string()) +
                        L"\n请重新检索以查看最新数据!");
    EXPECT_EQ(title, L"温馨提示");
    EXPECT_EQ(buttons, L"确定");
    // The guard script keeps its old bytes, yet the workbook, the name's other file of hits, is
    // still renamed.
    EXPECT_EQ(ReadFile(guard), guardBefore);
    EXPECT_EQ(ThirdColumnCells(envir / "QuestDiary" / "数据" / "物品表.xls"),
              "脚本|MOV G40 1|SET [55] 1|#SAY <$STR(G15)>\n");
}

TEST_F(VarsiftDialogsTest, ARemarkIsStoredWithItsTimeShownAndStillThereAfterARestart) {
    RunOnVersion([&](CMainFrameWnd& w) {
        std::wstring versionLine, varLine, startText;
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            versionLine = dialog.FindControl("txt_version_path").GetText();
            varLine = dialog.FindControl("txt_var").GetText();
            startText = dialog.FindControl("ed_remark").GetText();
            TypeInto(dialog, "ed_remark", L"签到积分");
            dialog.ShowWindow(SW_SHOW);
            QApplication::processEvents();
            SaveScreenshot(dialog, kShots + "varsift_remark_dialog.png");
            ClickButton(dialog, "btn_ok");
            return IDCANCEL;
        });
        // This menu id opens the remark dialog. Its ed_remark starts empty, and the test types the
        // remark there before clicking btn_ok.
        PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", 2000);
        EXPECT_EQ(versionLine, L"版本目录:" + platform::WidePath(version.string()));
        EXPECT_EQ(varLine, L"变量 【G12】占用说明:");
        EXPECT_EQ(startText, L"");
        EXPECT_EQ(w.remarkText.GetText(), L"占用说明: 签到积分");
        // The time line must be four-digit year, month and day separated by dots, then hours,
        // minutes and seconds separated by colons.
        const std::wregex time(LR"(时间: \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d)");
        EXPECT_TRUE(std::regex_match(w.remarkTimeText.GetText(), time))
            << platform::NativePath(w.remarkTimeText.GetText());
        EXPECT_TRUE(boxes.empty());
        SaveScreenshot(w, kShots + "varsift_remark_shown.png");
    });
    // The remark is saved into a JSON file inside Envir.
    EXPECT_TRUE(fs::exists(envir / "Velmo平台变量占用说明.json"));

    // A second run on the same copied tree. Clicking the G12 row must load the remark back from
    // that file, with a time that is not empty.
    RunOnVersion([&](CMainFrameWnd& w) {
        ClickButton(w, "radio_tab_g");
        ClickRow(w, "lb_var_use_g", RowOf(w, "lb_var_use_g", L"G12"));
        EXPECT_EQ(w.remarkText.GetText(), L"占用说明: 签到积分");
        EXPECT_NE(w.remarkTimeText.GetText(), L"时间: ");
    });
}

TEST_F(VarsiftDialogsTest, AnEmptyRemarkIsStoredNowhereAndAFailedSaveIsReported) {
    RunOnVersion([&](CMainFrameWnd& w) {
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            ClickButton(dialog, "btn_ok");
            return IDCANCEL;
        });
        // Clicking btn_ok with an empty remark shows no box, writes no file, and leaves the shown
        // remark empty.
        PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", 2000);
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(fs::exists(envir / "Velmo平台变量占用说明.json"));
        EXPECT_EQ(w.remarkText.GetText(), L"占用说明: ");

        // A folder where the remarks file belongs cannot be written over.
        fs::create_directories(envir / "Velmo平台变量占用说明.json");
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            TypeAndClick(dialog, "ed_remark", L"城主", "btn_ok");
            return IDCANCEL;
        });
        PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", 2000);
        // Only the failed save raised a box, and the shown remark stays empty.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"变量说明保存失败,请重试!");
        EXPECT_EQ(boxes[0].caption, L"温馨提示");
        EXPECT_EQ(boxes[0].style, MB_USERICON);
        EXPECT_EQ(w.remarkText.GetText(), L"占用说明: ");
    });
}

}  // namespace

TEST_F(VarsiftDialogsTest, AnUnbrokenLongVersionPathWrapsAndTheWarningStaysWhole) {
    // A version folder whose path runs over 200 characters without a space.
    const fs::path deep = fs::path(programFolder) / std::string(120, 'v') / std::string(80, 'w');
    fs::create_directories(deep);
    // The copied version is moved under the deep path and version is updated, so RunOnVersion
    // starts the program there.
    fs::rename(version, deep / "version");
    version = deep / "version";
    const struct {
        int menuId;
        const char* shot;
        std::wstring ending;  // what the version line must show last
    } dialogs[] = {
        {2001, "varsift_rename_longpath.png", L",请在替换前备份此目录文件!!!"},
        {2000, "varsift_remark_longpath.png", L"/version"},
    };
    RunOnVersion([&](CMainFrameWnd& w) {
        for (const auto& d : dialogs) {
            std::vector<std::string> faults;
            std::wstring line;
            testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
                dialog.ShowWindow(SW_SHOW);
                QApplication::processEvents();
                line = dialog.FindControl("txt_version_path").GetText();
                // The faults are taken while the dialog is shown, after an event pass, so they
                // reflect the wrapped layout.
                faults = LayoutFaults(dialog.Widget());
                SaveScreenshot(dialog, kShots + d.shot);
                return IDCANCEL;
            });
            PickFromMenu(w, "radio_tab_g", "lb_var_use_g", L"G12", d.menuId);
            // A length over 200 shows the path was not shortened. The ending check shows the
            // line's last part is still there: the rename dialog's warning, or the tail of the
            // path in the remark dialog.
            EXPECT_GT(line.size(), 200u);
            EXPECT_EQ(line.substr(line.size() - d.ending.size()), d.ending) << d.shot;
            EXPECT_EQ(faults, std::vector<std::string>()) << d.shot;
        }
    });
}
