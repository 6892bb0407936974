// The progress bar of a restore started from the backup dialog climbs with the files given
// back: read while the restore waits half-way through its record, then at its end. A restore
// or a delete of backups cannot be stopped, so 停止 is not offered while one runs.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "foundation/search_events.h"
#include "support/textswap_window.h"
#include "uikit/host_dialog.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

// Passes every engine event on to the window and holds the restore's thread at one result
// until the test lets it go.
struct HoldAtResult {
    int (*callback)(int, int, const void*, void*) = nullptr;
    void* userData = nullptr;
    int holdAt = 0;
    int results = 0;  // the restore's thread only
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;

    static int Callback(int code, int value, const void* data, void* user) {
        auto* self = static_cast<HoldAtResult*>(user);
        const int answer = self->callback(code, value, data, self->userData);
        if (code == foundation::SEARCH_HIT && ++self->results == self->holdAt) {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->holding = true;
            self->changed.wait(lock, [self] { return self->released; });
        }
        return answer;
    }
    bool Holding() {
        std::lock_guard<std::mutex> lock(mutex);
        return holding;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class TextswapRestoreProgressTest : public TextswapWindowFixture {
protected:
    // A record of replaced files and their backups, as a replace with backups leaves them.
    fs::path WriteRecord(int files) {
        const fs::path record = fs::path(programFolder) / "datadb/replaced/job.qvbak";
        fs::create_directories(record.parent_path());
        std::ofstream out(record, std::ios::binary);
        out << "\xEF\xBB\xBF"
            << "0|0:0:0:0:1||||0";
        for (int i = 0; i < files; ++i) {
            std::string relative = "d";
            relative += std::to_string(i % 10);
            relative += "/f";
            relative += std::to_string(i);
            relative += ".txt";
            WriteFile(relative, "replaced\n");
            WriteFile(relative + "_1.qvbak", "original\n");
            const std::string file = (tree / relative).string();
            out << "\r\n1|" << file << "|" << file << "_1.qvbak";
        }
        return record;
    }
    // Opens the window with the engine's events passing through `hold`.
    void OpenWindowHolding(HoldAtResult& hold) {
        OpenWindow();
        textswap::CSearchImpl& engine = *window->search->Engine();
        hold.callback = engine.callback;
        hold.userData = engine.userData;
        engine.callback = &HoldAtResult::Callback;
        engine.userData = &hold;
    }
    // Picks the record in the backup dialog, restores (or deletes) its backups, as a user does.
    void StartBackupJob(const fs::path& record, bool restore) {
        testhooks::SetOpenFileAnswerer([record](const std::wstring&) { return Wide(record); });
        testhooks::SetDialogAnswerer([restore](SHostDialog& dialog) {
            ClickButton(dialog, "but_browse");
            if (dialog.FindControl("chk_restore_qvbak").IsChecked() != restore)
                ClickButton(dialog, "chk_restore_qvbak");
            if (dialog.FindControl("chk_del_qvbak").IsChecked() == restore) ClickButton(dialog, "chk_del_qvbak");
            ClickButton(dialog, "btn_execute");
            return IDCANCEL;
        });
        Click("but_restorebak");
    }
};

TEST_F(TextswapRestoreProgressTest, TheBarClimbsWithTheFilesGivenBack) {
    constexpr int kFiles = 2000;
    const fs::path record = WriteRecord(kFiles);
    HoldAtResult hold;
    hold.holdAt = kFiles / 2;
    OpenWindowHolding(hold);
    StartBackupJob(record, true);

    // Half the record's lines are settled, or one more: 10 + 90 x settled / lines.
    const int low = 10 + 90 * (kFiles / 2) / kFiles;
    const int high = 10 + 90 * (kFiles / 2 + 1) / kFiles;
    const bool climbed =
        testhooks::ProcessEventsUntil([&] { return hold.Holding() && window->progressBar.Value() >= low; });
    const int halfWay = window->progressBar.Value();
    const bool busyShown = window->busyPanel.IsVisible();
    EXPECT_TRUE(SaveView("restore_progress"));
    hold.Release();
    ASSERT_TRUE(climbed) << halfWay;
    EXPECT_TRUE(busyShown);
    EXPECT_LE(halfWay, high);
    WaitUntilIdle();
    EXPECT_EQ(window->progressBar.Value(), 100);
    EXPECT_EQ(ReadFile("d3/f1003.txt"), "original\n");
    EXPECT_EQ(window->stateText.GetText().rfind(L"还原完成, 还原 2000个文件", 0), 0u) << window->stateText.GetText();
}

TEST_F(TextswapRestoreProgressTest, StopIsNotOfferedWhileBackupsAreRestoredOrDeleted) {
    struct Case {
        const char* name;
        bool restore;
        const wchar_t* end;
    };
    const Case cases[] = {{"restore", true, L"还原完成, 还原 20个文件"},
                          {"delete", false, L"删除备份完成, 删除 20个备份文件"}};
    const fs::path record = WriteRecord(20);
    HoldAtResult hold;
    hold.holdAt = 1;
    OpenWindowHolding(hold);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold.results = 0;
        hold.holding = false;
        hold.released = false;
        StartBackupJob(record, c.restore);
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return hold.Holding(); }));
        const bool busyShown = window->busyPanel.IsVisible();
        const bool stopOffered = window->stopButton.IsEnabled();
        if (c.restore) {
            EXPECT_TRUE(SaveView("restore_without_stop"));
        }
        Click("but_stop");
        const std::wstring stopText = window->stopButton.GetText();
        hold.Release();
        EXPECT_TRUE(busyShown);
        EXPECT_FALSE(stopOffered);
        EXPECT_EQ(stopText, L"停止");
        WaitUntilIdle();
        EXPECT_EQ(window->stateText.GetText().rfind(c.end, 0), 0u) << window->stateText.GetText();
        // Back as after any job.
        EXPECT_TRUE(window->stopButton.IsEnabled());
        EXPECT_TRUE(window->restoreBackupButton.IsEnabled());
        EXPECT_TRUE(window->searchButton.IsEnabled());
    }
}

}  // namespace
