// textswap's main window opened in a test's own program folder, with the user's hands: type
// into a box, tick an option, click a button, answer each message box (every answer is
// recorded), wait until the window is idle again, and read what the results list shows.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main_frame_wnd.h"
#include "program_fixture.h"
#include "uikit/test_hooks.h"

class TextswapWindowFixture : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application object and the window, shown, after WM_INITDIALOG.
    void OpenWindow();
    // Closes the window (the exit question answered OK) if it is still open.
    void CloseWindow();

    // Message boxes: answered with `answer` (IDOK unless set) and recorded in `boxes`.
    void AnswerBoxes(int answer);

    void Type(const char* box, const std::wstring& text);
    void Tick(const char* box, bool ticked);
    void Click(const char* button);
    // Waits until a job that was started has ended and the window shows its idle look.
    void WaitUntilIdle();
    // Searches or replaces as a user would: path, texts, then the button (a replace's
    // question is answered OK); waits for the end.
    void RunSearch(const std::wstring& path, const std::wstring& text);
    void RunReplace(const std::wstring& path, const std::wstring& text, const std::wstring& replacement);

    // The texts of one column, row by row as shown.
    std::vector<std::wstring> Column(int column) const;
    // Saves what the window shows as build/screenshots/textswap_<view>.png once its layout
    // has caught up; false when it cannot.
    bool SaveView(const char* view);
    // Message-box texts seen so far.
    std::vector<std::wstring> BoxTexts() const;

    // A folder of files in the test's temporary folder.
    std::filesystem::path tree;
    void WriteFile(const std::filesystem::path& relative, const std::string& bytes) const;
    std::string ReadFile(const std::filesystem::path& relative) const;

    std::unique_ptr<CMainFrameWnd> window;
    std::vector<uikit::MessageBoxCall> boxes;

private:
    int answer_ = uikit::IDOK;
};

std::wstring Wide(const std::filesystem::path& path);
