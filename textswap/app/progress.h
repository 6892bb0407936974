// The four kinds of job the main window runs, the texts it shows for each while it starts,
// runs and ends, and the progress bar's step. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <string>

enum JobKind : int {
    JOB_SEARCH = 1,
    JOB_REPLACE = 2,
    JOB_RESTORE = 3,
    JOB_DELETE = 4,
};

// Status when the job is started: "正在搜索..." and so on.
std::wstring StartStatusText(JobKind kind);
// The label beside the progress bar while busy: "正在搜索:" and so on.
std::wstring BusyLabelText(JobKind kind);
// Status on a progress tick; file is the name of the entry the engine reported last.
std::wstring TickStatusText(JobKind kind, const std::wstring& file);
// Status at the end: the found count and the elapsed time, and when a replace left some
// listed files unchanged, how many (", 未改动 M个文件") so that no one reads a refusal as done.
std::wstring FinalStatusText(JobKind kind, std::int32_t found, std::int32_t elapsedMs, std::int32_t unchanged = 0);
// Status when the job could not run; reason is the engine's, or empty.
std::wstring RefusedStatusText(JobKind kind, const std::wstring& reason);

// The bar's value after a tick. While the walk runs (second count 0) it creeps by one up to
// 10; once the total is known it shows 10 + 90 x processed / total. A tick that knows
// neither leaves it where it is.
int NextProgressValue(int current, std::int32_t firstCount, std::int32_t secondCount);
