/*
 * Drives textswap's main window for a test. SetUp adds a tree folder and has every message box
 * answered OK and recorded. OpenWindow starts the application and shows the window, and the
 * helpers type, tick and click by object name, then wait for the window's idle state. TearDown
 * closes the window before exiting the application, clears its own hooks, then lets the base class
 * clear the rest.
 */
#include "textswap_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <fstream>
#include <sstream>

#include "carried_resources.h"
#include "foundation/search_events.h"
#include "screenshot.h"
#include "uikit/app.h"

using namespace foundation;

using namespace uikit;
namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path) { return path.wstring(); }

void TextswapWindowFixture::SetUp() {
    ProgramFolderTest::SetUp();
    tree = fs::path(programFolder) / "tree";
    fs::create_directories(tree);
    // This is set before any window exists, so boxes shown while the window opens are already
    // answered and recorded.
    AnswerBoxes(IDOK);
}

void TextswapWindowFixture::TearDown() {
    CloseWindow();
    testhooks::SetDialogAnswerer({});
    testhooks::SetMenuAnswerer({});
    testhooks::SetOpenFileAnswerer({});
    g_app.Exit();
    ProgramFolderTest::TearDown();
}

void TextswapWindowFixture::OpenWindow() {
    ASSERT_TRUE(InitApplication("textswap", "SearchHost", false));
    RegisterTextswapResources();
    g_app.application->LoadUiDefaults("uidef:xml_init");
    window = std::make_unique<CMainFrameWnd>();
    ASSERT_TRUE(window->Create());
    window->SendMessage(WM_INITDIALOG);
    window->ShowWindow(SW_SHOWNORMAL);
}

void TextswapWindowFixture::CloseWindow() {
    if (!window) return;
    if (window->IsWindow()) {
        // The answer is set back to OK, so a question asked on closing is answered even when the
        // test chose another answer.
        AnswerBoxes(IDOK);
        window->SendMessage(WM_CLOSE);
    }
    // The pointer is reset even when the window is already gone, so a second call returns at once.
    window.reset();
}

void TextswapWindowFixture::AnswerBoxes(int answer) {
    answer_ = answer;
    // The hook reads answer_ on each call, so a later AnswerBoxes changes only the answer; boxes
    // keeps every call from the start of the test.
    testhooks::SetMessageBoxAnswerer([this](const MessageBoxCall& call) {
        boxes.push_back(call);
        return answer_;
    });
}

void TextswapWindowFixture::Type(const char* box, const std::wstring& text) {
    // The window must be open. A name that matches no widget fails the test, and so does a widget
    // that is neither a combo box nor a plain text edit.
    QWidget* widget = window->Widget()->findChild<QWidget*>(box);
    ASSERT_NE(widget, nullptr) << box;
    const QString q = QString::fromStdWString(text);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditText(q);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        edit->setPlainText(q);
    } else {
        FAIL() << box << " takes no typing";
    }
}

void TextswapWindowFixture::Tick(const char* box, bool ticked) {
    auto* button = window->Widget()->findChild<QAbstractButton*>(box);
    ASSERT_NE(button, nullptr) << box;
    // Clicking only when the state differs makes Tick repeatable, and the change goes through the
    // same click path a user would take.
    if (button->isChecked() != ticked) button->click();
}

void TextswapWindowFixture::Click(const char* button) { ClickButton(*window, button); }

void TextswapWindowFixture::WaitUntilIdle() {
    // All three must hold: the idle panel is shown, the busy flag is clear and the progress timer
    // is stopped. A false result from ProcessEventsUntil fails the test.
    ASSERT_TRUE(testhooks::ProcessEventsUntil(
        [this] { return window->idlePanel.IsVisible() && !window->busy && !window->IsTimerRunning(TIMER_PROGRESS); }));
}

void TextswapWindowFixture::RunSearch(const std::wstring& path, const std::wstring& text) {
    Type("cbx_path", path);
    Type("edit_searchtxt", text);
    Click("but_searchtxt");
    WaitUntilIdle();
}

void TextswapWindowFixture::RunReplace(const std::wstring& path, const std::wstring& text,
                                       const std::wstring& replacement) {
    Type("cbx_path", path);
    Type("edit_searchtxt", text);
    Type("edit_replacetxt", replacement);
    Click("but_replacetxt");
    WaitUntilIdle();
}

std::vector<std::wstring> TextswapWindowFixture::Column(int column) const {
    std::vector<std::wstring> texts;
    // An absent result list or model gives an empty vector; otherwise each row's display text in
    // the given column is read.
    const QAbstractItemModel* model = window->resultList ? window->resultList.View()->model() : nullptr;
    if (!model) return texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.push_back(model->index(row, column).data().toString().toStdWString());
    }
    return texts;
}

std::vector<std::wstring> TextswapWindowFixture::BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const MessageBoxCall& call : boxes) texts.push_back(call.text);
    return texts;
}

void TextswapWindowFixture::WriteFile(const fs::path& relative, const std::string& bytes) const {
    const fs::path path = tree / relative;
    // Parent folders are made first, so a path such as Envir/hello_npc/hello.txt needs no setup.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TextswapWindowFixture::ReadFile(const fs::path& relative) const {
    // A missing file reads as an empty string.
    std::ifstream in(tree / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TextswapWindowFixture::SaveView(const char* view) {
    // Pending events are handled first, so the picture shows the current layout.
    QApplication::processEvents();
    return SaveScreenshot(*window, std::string(TOOLS_BINARY_DIR) + "/screenshots/textswap_" + view + ".png");
}
