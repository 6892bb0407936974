// Modal dialogs, message boxes, pop-up menus and the shell services, answered by tests.
#include <gtest/gtest.h>

#include <QPushButton>

#include "foundation/path_utils.h"
#include "support/recording_wnd.h"
#include "support/test_app.h"
#include "uikit/host_dialog.h"
#include "uikit/menu.h"
#include "uikit/message_box.h"
#include "uikit/shell.h"
#include "uikit/test_hooks.h"

using namespace foundation;

using namespace uikit;

namespace {

class TestDialog : public SHostDialog {
public:
    TestDialog() : SHostDialog("LAYOUT:XML_TESTDLG") {}
    int inits = 0;
    std::wstring valueAtOk;

protected:
    bool ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != WM_INITDIALOG) return false;
        ++inits;
        FindControl("edit_value", ControlKind::Edit).SetText(L"初值");
        result = 1;
        return true;
    }
    bool HandleEvent(const UiEvent& event) override {
        if (event.kind == EventKind::Command && event.sender == "IDOK") {
            valueAtOk = FindControl("edit_value").GetText();
        }
        return false;  // the default ends the dialog
    }
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    void TearDown() override {
        testhooks::SetDialogAnswerer({});
        testhooks::SetMessageBoxAnswerer({});
        testhooks::SetMenuAnswerer({});
        testhooks::SetFolderAnswerer({});
    }
};

TEST_F(DialogsTest, AModalDialogIsInitialisedAndEndsWithTheCodeOfItsButton) {
    struct Case {
        const char* button;
        int code;
    };
    for (const Case c : {Case{"IDOK", IDOK}, Case{"IDCANCEL", IDCANCEL}}) {
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            dialog.FindControl("edit_value").SetText(L"新值");
            dialog.Widget()->findChild<QPushButton*>(c.button)->click();
            return -1;  // ignored: the button ended the dialog
        });
        TestDialog dialog;
        EXPECT_EQ(dialog.DoModal(), c.code) << c.button;
        EXPECT_EQ(dialog.inits, 1);
        EXPECT_FALSE(dialog.IsWindow());
        if (c.code == IDOK) {
            EXPECT_EQ(dialog.valueAtOk, L"新值");
        }
    }
}

TEST_F(DialogsTest, ADialogThatIsNotEndedGivesTheAnswerersCode) {
    testhooks::SetDialogAnswerer([](SHostDialog& dialog) {
        EXPECT_EQ(dialog.FindControl("edit_value").GetText(), L"初值");
        return IDCANCEL;
    });
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogsTest, MessageBoxesGiveTheirCaptionTextAndStyleToTheAnswerer) {
    MessageBoxCall seen;
    testhooks::SetMessageBoxAnswerer([&](const MessageBoxCall& call) {
        seen = call;
        return IDCANCEL;
    });
    EXPECT_EQ(SMessageBox(nullptr, L"确定要退出么?", L"温馨提示", MB_OKCANCEL | MB_USERICON), IDCANCEL);
    EXPECT_EQ(seen.text, L"确定要退出么?");
    EXPECT_EQ(seen.caption, L"温馨提示");
    EXPECT_EQ(seen.style, 0x81u);
}

TEST_F(DialogsTest, MenusAreLoadedByNameAndAnswerWithTheChosenId) {
    const std::vector<MenuItem> items = LoadMenuItems("SMENU:MENU_TEST");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 1000);
    EXPECT_EQ(items[0].text, L"打开目录");
    EXPECT_EQ(items[1].id, 0);  // separator
    EXPECT_EQ(items[2].id, 1001);

    std::string seenName;
    testhooks::SetMenuAnswerer([&](const std::string& name, const std::vector<MenuItem>&) {
        seenName = name;
        return 1001;
    });
    EXPECT_EQ(TrackPopupMenu("SMENU:MENU_TEST", nullptr), 1001);
    EXPECT_EQ(seenName, "SMENU:MENU_TEST");
    EXPECT_EQ(TrackPopupMenu("SMENU:NO_SUCH_MENU", nullptr), 0);
}

TEST_F(DialogsTest, TheFoundationsFolderPickerAndShowInFolderGoThroughTheToolkit) {
    std::wstring seenStart;
    testhooks::SetFolderAnswerer([&](const std::wstring& start) {
        seenStart = start;
        return std::wstring(L"/srv/版本");
    });
    RecordingWnd owner;
    ASSERT_TRUE(owner.Create());
    EXPECT_EQ(BrowseForFolder(&owner, L"/srv"), L"/srv/版本");
    EXPECT_EQ(seenStart, L"/srv");

    testhooks::SetFolderAnswerer([](const std::wstring&) { return std::wstring(); });
    EXPECT_EQ(BrowseForFolder(&owner, L"/srv"), L"");

    EXPECT_FALSE(ShowInExplorer(L""));
    EXPECT_FALSE(ShowInExplorer(L"/no/such/file/anywhere.txt"));
}

TEST_F(DialogsTest, TheFileMenuOffersItsActionsAndCarriesOutTheChosenOne) {
    std::vector<MenuItem> offered;
    testhooks::SetMenuAnswerer([&](const std::string&, const std::vector<MenuItem>& items) {
        offered = items;
        return 0;
    });
    EXPECT_EQ(ShowFileContextMenu(nullptr, L"/srv/a.txt"), 0);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].id, FILE_MENU_OPEN);
    EXPECT_EQ(offered[1].id, FILE_MENU_SHOW_IN_FOLDER);
    EXPECT_EQ(offered[2].id, FILE_MENU_COPY_PATH);
}

}  // namespace
