// Runs one textswap search or replace job over a folder on the engine's worker group, the
// way the main window does, and prints what it found and how long it took.
//
//   textswap_job search ROOT TEXT [--threads N] [--first-match] [--no-throttle] [options]
//   textswap_job replace ROOT TEXT REPLACEMENT [--threads N] [--backup RECORD] [--no-throttle] [options]
// --no-throttle lifts the engine's pause of 10 ms per 800 files, which keeps the window
// responsive; it shows how much of a run that pause takes.
// --dump FILE writes every result (path, encoding, hits with lines, columns, lengths, line
// texts) sorted by path, so that two builds or two paths can be compared byte for byte;
// --no-byte-search sends every file through the full reading path (whole files, also binary
// ones); --ignore-case, --whole-words and --options HEX change the option word.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "textswap/content_limits.h"
#include "textswap/search.h"

#include "job_finish.h"

using namespace foundation;
using namespace textswap;

namespace {

std::string Utf8(const std::wstring& text) { return platform::EncodeUtf8(text); }

template <class List>
void WriteList(std::ofstream& out, const char* label, const List& values) {
    out << label;
    for (const auto value : values) out << ' ' << value;
    out << '\n';
}

void Dump(const char* path, std::vector<CSearchFileItem> results) {
    std::sort(results.begin(), results.end(),
              [](const CSearchFileItem& a, const CSearchFileItem& b) { return a.path < b.path; });
    std::ofstream out(path, std::ios::binary);
    for (const CSearchFileItem& item : results) {
        out << "file " << Utf8(item.path) << "\nencoding " << item.encoding << " hits " << item.hitCount
            << " unreadable " << item.unreadable << " name " << item.nameHitPos << ' ' << item.nameHitLen << " error "
            << Utf8(item.errorText) << '\n';
        WriteList(out, "lines", item.hitLines);
        WriteList(out, "columns", item.hitColumns);
        WriteList(out, "lengths", item.hitLengths);
        for (const auto& [line, text] : item.lineTexts) out << "text " << line << ' ' << Utf8(text) << '\n';
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: textswap_job search ROOT TEXT [--threads N] [--first-match] [--no-throttle]\n"
                 "       textswap_job replace ROOT TEXT REPLACEMENT [--threads N] [--backup RECORD] [--no-throttle]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const bool replace = std::strcmp(argv[1], "replace") == 0;
    if (!replace && std::strcmp(argv[1], "search") != 0) return Usage();
    if (replace && argc < 5) return Usage();
    unsigned threads = 8;
    bool firstMatch = false;
    bool throttle = true;
    std::wstring record;
    const char* dump = nullptr;
    std::uint32_t setOptions = 0;
    std::uint32_t clearOptions = 0;
    for (int i = replace ? 5 : 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = static_cast<unsigned>(std::stoul(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-throttle") == 0) {
            throttle = false;
        } else if (std::strcmp(argv[i], "--first-match") == 0) {
            firstMatch = true;
        } else if (std::strcmp(argv[i], "--backup") == 0 && i + 1 < argc) {
            record = Wide(argv[++i]);
        } else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
            dump = argv[++i];
        } else if (std::strcmp(argv[i], "--no-byte-search") == 0) {
            ContentLimits limits;
            limits.byteSearch = false;
            limits.stopAtBinary = false;
            SetContentLimitsForTests(limits);
        } else if (std::strcmp(argv[i], "--ignore-case") == 0) {
            clearOptions |= 0x1;
        } else if (std::strcmp(argv[i], "--whole-words") == 0) {
            setOptions |= 0x2;
        } else if (std::strcmp(argv[i], "--options") == 0 && i + 1 < argc) {
            setOptions |= static_cast<std::uint32_t>(std::stoul(argv[++i], nullptr, 16));
        } else {
            return Usage();
        }
    }

    CSearch holder;
    // Case-sensitive, subfolders, hidden, system and read-only files, as the window sends.
    std::uint32_t options = 0x1 | 0x4 | 0x10 | 0x40 | 0x800;
    if (firstMatch) options |= 0x100000;
    if (replace) options |= 0x1000000 | (record.empty() ? 0 : 0x2000);
    options = (options | setOptions) & ~clearOptions;
    holder.SetOptions(options);
    CSearchImpl& engine = *holder.Engine();
    JobFinish finish;
    engine.callback = &JobFinish::Callback;
    engine.userData = &finish;
    engine.searchType = 1;
    engine.SetRoots(Wide(argv[2]));
    engine.searchText = Wide(argv[3]);
    if (replace) engine.replacementText = Wide(argv[4]);
    engine.recordFilePath = record;
    if (!throttle) engine.throttleEvery = 0xFFFFFFFFu;
    if (!engine.workers.StartFor(&engine, threads)) {
        std::fprintf(stderr, "cannot start %u worker threads\n", threads);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const bool started = replace ? engine.Replace() : engine.Search();
    if (!started) {
        std::fprintf(stderr, "the job did not start (error %d)\n", engine.errorCode);
        return 1;
    }
    finish.Wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine.workers.Stop();

    unsigned long long hits = 0;
    for (const auto& item : engine.results) hits += item.hitCount;
    // The counts of the window's end status: files taken up, files changed (or found), files a
    // job listed but left unchanged (or unsearched), and folders the walk could not open.
    const CSearchProgress ended = engine.GetProgress(4);
    std::printf("files=%d examined=%d results=%zu hits=%llu found=%d unchanged=%d unopened_folders=%d seconds=%.3f\n",
                engine.total.load(), ended.firstCount, engine.results.size(), hits, ended.secondCount,
                ended.unchangedCount, ended.unopenedFolders, seconds);
    if (dump) Dump(dump, engine.results);
    return 0;
}
