// varsift's main window, offscreen, over one version folder: what a user waits for after
// clicking "检索" (the search until the results are shown), after opening every page (the
// fill of all thirty pages) and after selecting the busiest name (its result tree).
//
// Usage: varsift_window_bench <version folder> [benchmark flags]
// Make the versions with bench/varsift/make_version_tree.py:
//   real-sized: --size 3M --files 600      generated: --size 100M --files 20000
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "main_frame_wnd.h"
#include "name_list_model.h"
#include "platform/files.h"
#include "uikit/app.h"
#include "uikit/test_hooks.h"

using namespace varsift;

namespace {

std::string g_version;
std::unique_ptr<CMainFrameWnd> g_window;

// One window for every benchmark: made once, searched by each iteration.
CMainFrameWnd& Window() {
    if (!g_window)
        g_window = [] {
            static int argc = 1;
            static char name[] = "varsift";
            static char* argv[] = {name, nullptr};
            const auto folder = std::filesystem::temp_directory_path() / "varsift_window_bench";
            std::filesystem::create_directories(folder / "datadb");
            CAppInitArgs args;
            args.argc = &argc;
            args.argv = argv;
            args.hostClassName = "varsift";
            args.keepCommandLine = true;
            args.programFolder = platform::WidePath(folder.string());
            if (!g_app.Init(args)) std::abort();
            g_app.application->LoadUiDefaults("uidef:xml_init");
            auto w = std::make_unique<CMainFrameWnd>();
            if (!w->Create()) std::abort();
            w->SendMessage(uikit::WM_INITDIALOG);
            w->ShowWindow(uikit::SW_SHOWNORMAL);
            w->pathCombo.SetText(platform::WidePath(g_version));
            return w;
        }();
    return *g_window;
}

void SearchAndShow(CMainFrameWnd& w) {
    w.tabVar.SetCurrentIndex(0);
    w.StartSearch();
    uikit::testhooks::ProcessEventsUntil([&] { return !w.searching && !w.loadingPanel.IsVisible(); }, 600000);
    QApplication::processEvents();
}

void BM_SearchUntilShown(benchmark::State& state) {
    CMainFrameWnd& w = Window();
    for (auto _ : state) SearchAndShow(w);
    const ProgressSnapshot progress = w.engine->GetProgress();
    std::size_t hits = 0;
    for (const auto& entry : w.hitMap) hits += entry.second.size();
    state.counters["files"] = progress.total;
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["names"] = static_cast<double>(w.hitMap.size());
}

void BM_FillEveryPage(benchmark::State& state) {
    CMainFrameWnd& w = Window();
    SearchAndShow(w);
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.filledTabs.clear();
        w.tabVar.SetCurrentIndex(kEmptyPage);
        state.ResumeTiming();
        // As a user clicks through the headers: each page filled and shown.
        for (int tab = 0; tab < kVarPageCount - 1; ++tab) {
            w.tabVar.SetCurrentIndex(tab);
            QApplication::processEvents();
        }
    }
    for (const auto& lists : w.pageLists) {
        if (lists.unusedModel) rows += lists.unusedModel->Names().size();
        if (lists.usedModel) rows += lists.usedModel->Names().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_TreeOfTheBusiestName(benchmark::State& state) {
    CMainFrameWnd& w = Window();
    SearchAndShow(w);
    const auto busiest = std::max_element(w.hitMap.begin(), w.hitMap.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
    });
    if (busiest == w.hitMap.end()) {
        state.SkipWithError("no hits");
        return;
    }
    const std::wstring name(busiest->first.begin(), busiest->first.end());
    QListView* list = w.pageLists[0].used;
    for (auto _ : state) {
        w.ShowHits(name, list);
        QApplication::processEvents();
    }
    state.counters["hits"] = static_cast<double>(busiest->second.size());
    std::set<std::wstring> files;
    for (const VarHit& hit : busiest->second) files.insert(hit.file);
    state.counters["files"] = static_cast<double>(files.size());
    state.SetLabel(busiest->first);
}

BENCHMARK(BM_SearchUntilShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FillEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeOfTheBusiestName)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s <version folder> [benchmark flags]\n", argv[0]);
        return 2;
    }
    g_version = argv[1];
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    argv[1] = argv[0];
    ++argv;
    --argc;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application that its widgets belong to.
    if (g_window) g_window->SendMessage(uikit::WM_CLOSE);
    g_window.reset();
    g_app.Exit();
    return 0;
}
