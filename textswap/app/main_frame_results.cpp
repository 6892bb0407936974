// The main window's results list: rows from the engine's results, sorting by a header click,
// opening a row's file and its file actions.
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "foundation/carried_resources.h"
#include "main_frame_driver.h"
#include "platform/files.h"
#include "result_rows.h"
#include "uikit/message_box.h"
#include "uikit/shell.h"

using namespace foundation;
using namespace textswap;

using namespace uikit;

namespace {

// Rows copied under one hold of the results lock, so that workers adding results wait only
// briefly behind a long fill.
constexpr int kRowsPerLock = 4096;

}  // namespace

void CMainFrameDriver::FillResults(bool finished) {
    if (!results || !search) return;
    results->SetTimeAndSizeShown(jobKind != JOB_RESTORE && jobKind != JOB_DELETE);
    CSearchImpl& engine = *search->Engine();
    int i = results->Count();
    const int reported = rowCount.load();
    while (i < reported) {
        std::vector<ResultRow> rows;
        if (!ReadResultRows(engine, i, reported, kRowsPerLock, rows)) {
            if (!finished) return;  // the next tick goes on from here
            std::this_thread::yield();
            continue;
        }
        if (rows.empty()) break;
        i += static_cast<int>(rows.size());
        results->AppendRows(std::move(rows));
    }
}

void CMainFrameDriver::ClearResults() {
    resultList.ClearSortMarks();
    if (results) results->Clear();
}

void CMainFrameDriver::OnHeaderClick(int column) {
    if (!results || results->Count() == 0) return;
    const SortMark mark = resultList.GetSortMark(column);
    sortState = SortState{column, mark == SortMark::Descending};
    results->Sort(sortState);
    resultList.SetSortMark(column, mark == SortMark::Descending ? SortMark::Ascending : SortMark::Descending);
}

void CMainFrameDriver::OpenResult(int row) {
    if (!results || row < 0 || row >= results->Count()) return;
    const std::wstring path = results->CellText(row, COLUMN_PATH);
    if (path.empty() || !platform::IsRegularFile(path)) {
        ShowError(L"未找到 [" + path + L"] 文件,打开失败!");
        return;
    }
    int line = 0;
    CSearchImpl& engine = *search->Engine();
    {
        std::shared_lock<std::shared_mutex> lock(engine.resultsLock, std::try_to_lock);
        const auto index = static_cast<std::size_t>(results->Row(row).resultIndex);
        if (lock.owns_lock() && index < engine.results.size() && !engine.results[index].hitLines.empty()) {
            line = engine.results[index].hitLines.front();
        }
    }
    OpenHit(path, line);
}

void CMainFrameDriver::ShowContextMenu(int row) {
    if (!results || row < 0 || row >= results->Count()) return;
    const std::wstring path = results->CellText(row, COLUMN_PATH);
    if (path.empty() || !platform::IsRegularFile(path)) return;
    ShowFileContextMenu(hwnd, path);
}
