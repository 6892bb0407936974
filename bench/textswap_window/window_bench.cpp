// textswap's window under load, offscreen:
//   BM_FillRows     100,000 results read from the engine in the window's batches into the
//                   list's model with its view shown (what the window does at a job's end)
//   BM_SortRows     the same rows sorted by one column (0 name, 1 path, 3 size)
//   BM_ScrollRows   the view scrolled from top to bottom and back, painted each time
//   BM_HeaderClick  a click on a header of the main window's results list with 12,000 rows,
//                   until the list is painted again (columns as in BM_SortRows, 2 time)
//   BM_SearchFromWindow / BM_SearchEngineAlone
//                   one search of the tree in TEXTSWAP_BENCH_TREE (bench/textswap/make_tree.py),
//                   clicked in the main window and waited for until it is idle again, against
//                   the same job on the engine alone; skipped without the variable.
//   TEXTSWAP_BENCH_WORD sets the searched text (default SetMagicLevel).
//
//   QT_QPA_PLATFORM=offscreen textswap_window_bench
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTreeView>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "carried_resources.h"
#include "main_frame_wnd.h"
#include "result_rows.h"
#include "results_model.h"
#include "textswap/search.h"
#include "uikit/app.h"
#include "uikit/list_view.h"
#include "uikit/test_hooks.h"
#include "uikit/view_input.h"

using namespace foundation;
using namespace textswap;

namespace {

constexpr int kRows = 100'000;

// An engine whose result list holds kRows results as a search of a script tree leaves them.
CSearchImpl& EngineWithResults() {
    static CSearchImpl engine;
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (std::uint64_t i = 0; i < kRows; ++i) {
            // Names, sizes and times in no order, as the workers report them.
            const std::wstring folder = L"/srv/版本/Mir200/Envir/Market_Def/" + std::to_wstring(i % 97);
            const std::wstring name = L"npc_" + std::to_wstring((i * 7919) % kRows);
            CSearchFileItem item(folder + L"/" + name + L".txt");
            item.name = name;
            item.ext = L"txt";
            item.size = (i * 104729) % 500000;
            item.lastWriteTime = 133'000'000'000'000'000ULL + ((i * 15485863) % kRows) * 10'000'000ULL;
            item.hitLines = {static_cast<std::int32_t>(i % 300 + 1)};
            engine.AddResult(std::move(item));
        }
    }
    return engine;
}

struct ListOnScreen {
    QTreeView view;
    CResultsModel model;
    uikit::ListViewRef list;
    ListOnScreen() : list(uikit::CtrlRef(&view)) {
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
        list.SetModel(&model);
        list.FixColumnOrder();
        list.SetRowHeight(20);
        view.resize(900, 400);
        view.show();
        QApplication::processEvents();
    }
    void Fill(CSearchImpl& engine) {
        int i = model.Count();
        while (i < kRows) {
            std::vector<ResultRow> rows;
            if (!ReadResultRows(engine, i, kRows, 4096, rows) || rows.empty()) break;
            i += static_cast<int>(rows.size());
            model.AppendRows(std::move(rows));
        }
        QApplication::processEvents();
    }
};

void BM_FillRows(benchmark::State& state) {
    CSearchImpl& engine = EngineWithResults();
    for (auto _ : state) {
        ListOnScreen screen;
        screen.Fill(engine);
        benchmark::DoNotOptimize(screen.model.Count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillRows)->Unit(benchmark::kMillisecond);

void BM_SortRows(benchmark::State& state) {
    ListOnScreen screen;
    screen.Fill(EngineWithResults());
    bool ascending = false;
    for (auto _ : state) {
        screen.model.Sort(SortState{static_cast<std::int32_t>(state.range(0)), ascending});
        ascending = !ascending;
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortRows)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ScrollRows(benchmark::State& state) {
    ListOnScreen screen;
    screen.Fill(EngineWithResults());
    bool bottom = false;
    for (auto _ : state) {
        bottom = !bottom;
        if (bottom)
            screen.view.scrollToBottom();
        else
            screen.view.scrollToTop();
        screen.view.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollRows)->Unit(benchmark::kMicrosecond);

void BM_HeaderClick(benchmark::State& state) {
    constexpr int kClickRows = 12'000;
    CMainFrameWnd window;
    window.Create();
    window.SendMessage(uikit::WM_INITDIALOG);
    window.ShowWindow(uikit::SW_SHOWNORMAL);
    // The rows a search of kClickRows files leaves, shown at the job's end.
    CSearchImpl& engine = *window.search->Engine();
    {
        CSearchImpl& filled = EngineWithResults();
        std::shared_lock<std::shared_mutex> from(filled.resultsLock);
        std::unique_lock<std::shared_mutex> to(engine.resultsLock);
        engine.results.assign(filled.results.begin(), filled.results.begin() + kClickRows);
    }
    window.rowCount = kClickRows;
    window.FillResults(true);
    QAbstractItemView* view = window.resultList.View();
    QApplication::processEvents();
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        uikit::testhooks::ClickHeader(view, column);
        QApplication::processEvents();
        view->window()->repaint();
    }
    uikit::testhooks::SetMessageBoxAnswerer([](const uikit::MessageBoxCall&) { return uikit::IDOK; });
    window.SendMessage(uikit::WM_CLOSE);
}
BENCHMARK(BM_HeaderClick)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

std::wstring BenchTree() {
    const char* tree = std::getenv("TEXTSWAP_BENCH_TREE");
    return tree ? std::filesystem::path(tree).wstring() : std::wstring();
}

std::wstring BenchWord() {
    const char* word = std::getenv("TEXTSWAP_BENCH_WORD");
    return std::filesystem::path(word ? word : "SetMagicLevel").wstring();
}

void BM_SearchFromWindow(benchmark::State& state) {
    const std::wstring tree = BenchTree();
    if (tree.empty()) {
        state.SkipWithError("TEXTSWAP_BENCH_TREE is not set");
        return;
    }
    int found = 0;
    {
        CMainFrameWnd window;
        window.Create();
        window.SendMessage(uikit::WM_INITDIALOG);
        window.ShowWindow(uikit::SW_SHOWNORMAL);
        window.Widget()->findChild<QComboBox*>("cbx_path")->setEditText(QString::fromStdWString(tree));
        window.Widget()->findChild<QComboBox*>("cbx_suffix")->setEditText(QStringLiteral("*"));
        window.Widget()
            ->findChild<QPlainTextEdit*>("edit_searchtxt")
            ->setPlainText(QString::fromStdWString(BenchWord()));
        auto* search = window.Widget()->findChild<QAbstractButton*>("but_searchtxt");
        for (auto _ : state) {
            search->click();
            uikit::testhooks::ProcessEventsUntil([&] { return window.idlePanel.IsVisible() && !window.busy; }, 600000);
        }
        found = window.results->Count();
        uikit::testhooks::SetMessageBoxAnswerer([](const uikit::MessageBoxCall&) { return uikit::IDOK; });
        window.SendMessage(uikit::WM_CLOSE);
    }
    state.counters["files_found"] = found;
}
BENCHMARK(BM_SearchFromWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SearchEngineAlone(benchmark::State& state) {
    const std::wstring tree = BenchTree();
    if (tree.empty()) {
        state.SkipWithError("TEXTSWAP_BENCH_TREE is not set");
        return;
    }
    struct Finish {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        static int Callback(int code, int, const void*, void* user) {
            if (code != SEARCH_FINISHED) return 1;
            auto* self = static_cast<Finish*>(user);
            std::lock_guard<std::mutex> lock(self->mutex);
            self->finished = true;
            self->done.notify_all();
            return 1;
        }
    } finish;
    CSearch search;
    CSearchImpl& engine = *search.Engine();
    engine.workers.StartFor(&engine, PlThreadGroup::TextswapThreadCount(std::thread::hardware_concurrency()));
    engine.callback = &Finish::Callback;
    engine.userData = &finish;
    int found = 0;
    for (auto _ : state) {
        // The window's parameters: plain text, every suffix but the backups, its option word.
        engine.searchType = 1;
        engine.SetRoots(tree);
        engine.searchText = BenchWord();
        engine.excludeSuffixes = L"dll;exe;db;zip;map;rar;qvbak";
        search.SetOptions(OPT_INCLUDE_SUBFOLDERS | OPT_REPLACE_TEXT | CMainFrameDriver::kAlwaysOptions);
        finish.finished = false;
        engine.Search();
        std::unique_lock<std::mutex> lock(finish.mutex);
        finish.done.wait(lock, [&] { return finish.finished; });
        found = static_cast<int>(engine.ResultCount());
    }
    engine.workers.Stop();
    state.counters["files_found"] = found;
}
BENCHMARK(BM_SearchEngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program's own start, in a program folder of the benchmark's.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "textswap_window_bench";
    std::filesystem::create_directories(folder / "datadb");
    static int qtArgc = 1;
    static char name[] = "textswap";
    static char* qtArgv[] = {name, nullptr};
    CAppInitArgs args;
    args.argc = &qtArgc;
    args.argv = qtArgv;
    args.hostClassName = "SearchHost";
    args.programFolder = folder.wstring();
    if (!g_app.Init(args)) return 1;
    RegisterTextswapResources();
    g_app.application->LoadUiDefaults("uidef:xml_init");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_app.Exit();
    std::filesystem::remove_all(folder);
    return 0;
}
