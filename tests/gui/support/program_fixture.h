// A program folder of its own for each test (settings in its "datadb"), and small helpers to
// read and write the settings file and to act on a running window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../support/temp_folder.h"
#include "uikit/host_wnd.h"

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file (datadb/<name>) with the text given.
    void WriteSettings(const std::string& name, const std::string& text);
    // The settings file's text; empty when it does not exist.
    std::string ReadSettings(const std::string& name) const;
    bool SettingsExist(const std::string& name) const;
    // The program folder as the programs take it.
    std::wstring WideFolder() const;
    // Makes the application object over the program folder, as the program's entry does, for
    // tests that make the window themselves. False when the toolkit could not start.
    bool InitApplication(const char* programName, const char* hostClassName, bool keepCommandLine);

    TempFolder folder;
    std::string programFolder;
};

// Clicks the named button of the window.
void ClickButton(uikit::SHostWnd& window, const char* name);
// Runs action inside the message loop once it has started.
void WhenLoopRuns(std::function<void()> action);
