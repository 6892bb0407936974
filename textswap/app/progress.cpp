/*
 * Picks one fixed text table for each job kind and builds the status texts from it. The end text
 * joins the table's name, counted word and unit with the snapshot's numbers. The progress step
 * maps a tick's two counts onto the bar's 0 to 100 scale.
 */
#include "progress.h"

#include "foundation/elapsed_time.h"

using namespace foundation;

namespace {

struct JobTexts {
    const wchar_t* start;
    const wchar_t* busyLabel;
    const wchar_t* tick;
    const wchar_t* name;       // "搜索": heads the end texts
    const wchar_t* counted;    // what was done to the found files
    const wchar_t* unit;       // "个文件" or "个备份文件"
    const wchar_t* leftAlone;  // what was not done to the listed files left as they were
};

const JobTexts& TextsOf(JobKind kind) {
    static const JobTexts kSearch{L"正在搜索...", L"正在搜索:", L"正在搜索... (", L"搜索",
                                  L"搜索到 ",     L"个文件",    L"未搜索 "};
    static const JobTexts kReplace{L"正在替换...", L"正在替换:", L"正在搜索... (", L"替换",
                                   L"替换 ",       L"个文件",    L"未改动 "};
    static const JobTexts kRestore{L"正在还原...", L"正在还原:", L"正在还原... (", L"还原",
                                   L"还原 ",       L"个文件",    L"未还原 "};
    static const JobTexts kDelete{L"正在删除备份...", L"正在删除:",  L"正在删除... (", L"删除备份",
                                  L"删除 ",           L"个备份文件", L"未删除 "};
    switch (kind) {
        case JOB_REPLACE: return kReplace;
        case JOB_RESTORE: return kRestore;
        case JOB_DELETE: return kDelete;
        case JOB_SEARCH: break;
    }
    // A kind outside the four cases reaches neither return in the switch and gets the search
    // texts, so every input has a table.
    return kSearch;
}

}  // namespace

std::wstring StartStatusText(JobKind kind) { return TextsOf(kind).start; }

std::wstring BusyLabelText(JobKind kind) { return TextsOf(kind).busyLabel; }

bool CanStop(JobKind kind) { return kind == JOB_SEARCH || kind == JOB_REPLACE; }

std::wstring TickStatusText(JobKind kind, const std::wstring& file) { return TextsOf(kind).tick + file + L")"; }

std::wstring FinalStatusText(JobKind kind, const JobEnd& end) {
    const JobTexts& texts = TextsOf(kind);
    std::wstring text = std::wstring(texts.name) + (end.stopped ? L"已停止, " : L"完成, ") + texts.counted +
                        std::to_wstring(end.found) + texts.unit;
    // Only counts above zero add a clause, so a job with no such files ends with just the found
    // count and the time.
    if (end.unchanged > 0) text += L", " + std::wstring(texts.leftAlone) + std::to_wstring(end.unchanged) + texts.unit;
    if (end.unopenedFolders > 0) text += L", 未搜索 " + std::to_wstring(end.unopenedFolders) + L"个文件夹";
    return text + L", 耗时: " + FormatElapsedTime(static_cast<unsigned>(end.elapsedMs));
}

std::wstring RefusedStatusText(JobKind kind, const std::wstring& reason) {
    std::wstring text = std::wstring(TextsOf(kind).name) + L"未能开始";
    if (!reason.empty()) text += L": " + reason;
    return text;
}

int NextProgressValue(int current, std::int32_t firstCount, std::int32_t secondCount) {
    // While the second count is still 0, ticks creep 1, 2 … 10; from 10 on, a tick with a known
    // first count computes 10 + 0 = 10 below.
    if (current < 10 && secondCount == 0) return current + 1;
    if (firstCount <= 0) return current;
    // The counts go through uint32 before double. Example: 30 of 120 gives 10 + 30·90/120 = 32.5,
    // shown as 32; processed above total is held at 100.
    const double processed = static_cast<std::uint32_t>(secondCount);
    const double total = static_cast<std::uint32_t>(firstCount);
    const double value = 10.0 + processed * 90.0 / total;
    return value >= 100.0 ? 100 : static_cast<int>(value);
}
