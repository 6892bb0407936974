#include "progress.h"

#include "foundation/elapsed_time.h"

using namespace foundation;

namespace {

struct JobTexts {
    const wchar_t* start;
    const wchar_t* busyLabel;
    const wchar_t* tick;
    const wchar_t* finalHead;
    const wchar_t* finalUnit;
    const wchar_t* name;
};

const JobTexts& TextsOf(JobKind kind) {
    static const JobTexts kSearch{L"正在搜索...",       L"正在搜索:",      L"正在搜索... (",
                                  L"搜索完成, 搜索到 ", L"个文件, 耗时: ", L"搜索"};
    static const JobTexts kReplace{L"正在替换...",     L"正在替换:",      L"正在搜索... (",
                                   L"替换完成, 替换 ", L"个文件, 耗时: ", L"替换"};
    static const JobTexts kRestore{L"正在还原...",     L"正在还原:",      L"正在还原... (",
                                   L"还原完成, 还原 ", L"个文件, 耗时: ", L"还原"};
    static const JobTexts kDelete{L"正在删除备份...",     L"正在删除:",          L"正在删除... (",
                                  L"删除备份完成, 删除 ", L"个备份文件, 耗时: ", L"删除备份"};
    switch (kind) {
        case JOB_REPLACE: return kReplace;
        case JOB_RESTORE: return kRestore;
        case JOB_DELETE: return kDelete;
        case JOB_SEARCH: break;
    }
    return kSearch;
}

}  // namespace

std::wstring StartStatusText(JobKind kind) { return TextsOf(kind).start; }

std::wstring BusyLabelText(JobKind kind) { return TextsOf(kind).busyLabel; }

std::wstring TickStatusText(JobKind kind, const std::wstring& file) { return TextsOf(kind).tick + file + L")"; }

std::wstring FinalStatusText(JobKind kind, std::int32_t found, std::int32_t elapsedMs, std::int32_t unchanged) {
    const JobTexts& texts = TextsOf(kind);
    std::wstring unit = texts.finalUnit;
    if (unchanged > 0) unit.insert(unit.find(L','), L", 未改动 " + std::to_wstring(unchanged) + L"个文件");
    return texts.finalHead + std::to_wstring(found) + unit + FormatElapsedTime(static_cast<unsigned>(elapsedMs));
}

std::wstring RefusedStatusText(JobKind kind, const std::wstring& reason) {
    std::wstring text = std::wstring(TextsOf(kind).name) + L"未能开始";
    if (!reason.empty()) text += L": " + reason;
    return text;
}

int NextProgressValue(int current, std::int32_t firstCount, std::int32_t secondCount) {
    if (current < 10 && secondCount == 0) return current + 1;
    if (firstCount <= 0) return current;
    const double processed = static_cast<std::uint32_t>(secondCount);
    const double total = static_cast<std::uint32_t>(firstCount);
    const double value = 10.0 + processed * 90.0 / total;
    return value >= 100.0 ? 100 : static_cast<int>(value);
}
