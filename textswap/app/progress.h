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

// Whether 停止 can cut such a job short: a search or a replace can; a restore or a delete of
// backups runs to its end.
bool CanStop(JobKind kind);
// Status when the job is started: "正在搜索..." and so on.
std::wstring StartStatusText(JobKind kind);
// The label beside the progress bar while busy: "正在搜索:" and so on.
std::wstring BusyLabelText(JobKind kind);
// Status on a progress tick; file is the name of the entry the engine reported last.
std::wstring TickStatusText(JobKind kind, const std::wstring& file);
// How a job ended, as its last progress snapshot tells it.
struct JobEnd {
    std::int32_t found = 0;      // files searched out, replaced, restored, backups deleted
    std::int32_t unchanged = 0;  // listed files the job left as they were (refused or failed)
    std::int32_t elapsedMs = 0;
    bool stopped = false;              // a stop cut the job short
    std::int32_t unopenedFolders = 0;  // folders the walk could not open: nothing in them was searched
};
// Status at the end: "搜索完成, 搜索到 N个文件, 耗时: T" and the like, "搜索已停止, ..." when a
// stop cut the job short, and, when some listed files were left as they were, how many
// (", 未改动 M个文件", ", 未还原 M个文件", ", 未删除 M个备份文件"), so that no one reads a
// refusal or a failure as done; then, when the walk could not open some folders, how many
// (", 未搜索 K个文件夹"), so that no one takes their files for searched.
std::wstring FinalStatusText(JobKind kind, const JobEnd& end);
// Status when the job could not run; reason is the engine's, or empty.
std::wstring RefusedStatusText(JobKind kind, const std::wstring& reason);

// The bar's value after a tick. While the walk runs (second count 0) it creeps by one up to
// 10; once the total is known it shows 10 + 90 x processed / total. A tick that knows
// neither leaves it where it is.
int NextProgressValue(int current, std::int32_t firstCount, std::int32_t secondCount);
