// A job in a process that may open only a few descriptors more than it holds: every folder is
// walked and every file examined, since an open short of descriptors is tried again once the
// files under way are done. Run in a child process, whose limit the other suites never see.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/temp_tree.h"
#include "textswap/search.h"

using namespace foundation;
using namespace textswap;
using namespace content_test;

namespace fs = std::filesystem;

namespace {

int OpenDescriptors() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// head, the number, tail (built by appending: GCC 12 warns wrongly on "literal" + string).
std::string Numbered(const char* head, int number, const char* tail) {
    std::string text = head;
    text += std::to_string(number);
    text += tail;
    return text;
}

// What the child saw of its job.
struct Seen {
    int examined = -1;
    int found = -1;
    int withReason = -1;
    int unaccounted = -1;    // files neither taken up nor inside a folder listed with a reason
    int needlesMissed = -1;  // files holding the text that are no result and in no listed folder
};

// Takes every free descriptor for a moment, again and again, while it lives: the job meets
// descriptors that no work of its own gives back.
class DescriptorHog {
public:
    DescriptorHog()
        : thread_([this] {
              while (!done_.load()) {
                  std::vector<int> held;
                  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
                  std::this_thread::sleep_for(std::chrono::microseconds(1000));
                  for (const int fd : held) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~DescriptorHog() {
        done_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

bool Inside(const std::wstring& path, const std::wstring& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == platform::kSeparator;
}

// Searches root for `text` (or replaces it, when `replacement` is set) with 16 workers once the
// limit is `above` descriptors over those open (with a hog of the free ones or not); in a child
// process, which reports through a pipe.
Seen JobWithFewDescriptors(const fs::path& root, const std::wstring& text, int above, bool hog,
                           const wchar_t* replacement = nullptr) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(120);  // a hang ends the child, and the parent fails
        CSearch holder;
        holder.SetOptions(replacement ? kReplaceNoBackup : kAllHits);
        CSearchImpl& engine = *holder.Engine();
        EventRecorder recorder;
        engine.callback = &EventRecorder::Callback;
        engine.userData = &recorder;
        engine.searchType = 1;
        engine.roots = {Wide(root)};
        engine.searchText = text;
        if (replacement) engine.replacementText = replacement;
        engine.notifyEachFile = true;
        if (!engine.workers.StartFor(&engine, 16)) ::_exit(3);
        // A first job loads what any job needs once (converters, expressions).
        engine.searchText = L"absent";
        if (!engine.Search() || !recorder.WaitFor(SEARCH_FINISHED, 1)) ::_exit(4);
        engine.searchText = text;
        const std::size_t firstJobEvents = recorder.Events().size();
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + above);
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) ::_exit(5);
        {
            std::optional<DescriptorHog> hogging;
            if (hog) hogging.emplace();
            if (!(replacement ? engine.Replace() : engine.Search()) || !recorder.WaitFor(SEARCH_FINISHED, 2))
                ::_exit(6);
        }
        ::setrlimit(RLIMIT_NOFILE, &saved);

        const CSearchProgress end = engine.GetProgress(4);
        Seen seen{end.firstCount, end.secondCount, 0, 0, 0};
        std::set<std::wstring> takenUp, listed, listedWithReason;
        std::vector<std::wstring> listedFolders;
        const auto events = recorder.Events();
        for (std::size_t i = firstJobEvents; i < events.size(); ++i)
            if (events[i].code == SEARCH_FILE && events[i].value == 1) takenUp.insert(events[i].path);
        for (const CSearchFileItem& item : engine.results) {
            listed.insert(item.path);
            if (item.errorText.empty()) continue;
            ++seen.withReason;
            listedWithReason.insert(item.path);
            if (item.isFolder) listedFolders.push_back(item.path);
        }
        auto inListedFolder = [&](const std::wstring& path) {
            for (const std::wstring& folder : listedFolders)
                if (Inside(path, folder)) return true;
            return false;
        };
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::wstring path = Wide(entry.path());
            if (inListedFolder(path)) continue;
            if (takenUp.count(path) == 0) ++seen.unaccounted;
            // A search lists every file holding the text; a replace changes it or lists it with
            // the reason it could not.
            const bool holds = ReadFile(entry.path()).find("needle") != std::string::npos;
            if (holds && (replacement ? listedWithReason : listed).count(path) == 0) ++seen.needlesMissed;
        }
        const bool sent = ::write(channel[1], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
        ::_exit(sent ? 0 : 7);
    }
    ::close(channel[1]);
    Seen seen;
    if (child > 0) {
        if (::read(channel[0], &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) seen = {};
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the child ended with status " << status << (WIFSIGNALED(status) ? " (a signal: hung?)" : "");
    }
    ::close(channel[0]);
    return seen;
}

}  // namespace

TEST(DescriptorLimit, EveryFileIsExaminedOrChangedAndNoneLeftSilent) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer checks the type of a virtual call through a pipe of its own;
    // with every descriptor in use it reports each such call as wrong.
    GTEST_SKIP() << "the sanitizer's type check needs descriptors this test leaves none of";
#elif defined(__SANITIZE_THREAD__)
    // ThreadSanitizer starts its symbolizer when it first reports; with every descriptor in use
    // it cannot, and the reports its suppressions name (inside third-party libraries) lose the
    // names they are suppressed by. The Release run covers the job itself.
    GTEST_SKIP() << "the sanitizer's symbolizer needs descriptors this test leaves none of";
#endif
    TempFolder scratch;
    const fs::path root = scratch.path() / "tree";
    // Three levels of folders, so the walk itself holds three listings open.
    constexpr int kFolders = 60, kPerFolder = 10;
    int holding = 0;
    for (int f = 0; f < kFolders; ++f) {
        for (int i = 0; i < kPerFolder; ++i) {
            const bool hit = (f * kPerFolder + i) % 7 == 0;
            holding += hit ? 1 : 0;
            std::string body(4000 + 997 * i, 'x');
            body += hit ? "\nneedle\n" : "\nhay\n";
            WriteFile(root / Numbered("a", f % 4, "") / Numbered("b", f, "") / Numbered("f", i, ".txt"), body);
        }
    }
    // Enough for the walk's three listings and one file: every open waits its turn and succeeds.
    const Seen plain = JobWithFewDescriptors(root, L"needle", 4, false);
    EXPECT_EQ(plain.examined, kFolders * kPerFolder);
    EXPECT_EQ(plain.found, holding);
    EXPECT_EQ(plain.withReason, 0);
    EXPECT_EQ(plain.unaccounted, 0);
    EXPECT_EQ(plain.needlesMissed, 0);
    // Descriptors taken by others besides: what cannot be opened even alone is listed with the
    // reason; nothing is left out in silence.
    const Seen hogged = JobWithFewDescriptors(root, L"needle", 4, true);
    EXPECT_EQ(hogged.unaccounted, 0);
    EXPECT_EQ(hogged.needlesMissed, 0);
    // A replace writes each changed file anew: that open waits its turn as well.
    const Seen replaced = JobWithFewDescriptors(root, L"needle", 4, false, L"thread");
    EXPECT_EQ(replaced.examined, kFolders * kPerFolder);
    EXPECT_EQ(replaced.found, holding);
    EXPECT_EQ(replaced.withReason, 0);
    EXPECT_EQ(replaced.unaccounted, 0);
    EXPECT_EQ(replaced.needlesMissed, 0);
}
