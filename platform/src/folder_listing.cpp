/*
 * Lists a folder's entries one at a time through opendir and readdir, skipping "." and "..", and
 * fills an EntryInfo for each. Open must succeed before Next returns anything; Open and the
 * destructor Close any earlier stream first, so one listing can be reused for folder after folder.
 * With leaveFileDetails_ set, entries the folder itself reports as regular files skip the fstatat
 * and carry only name and hidden flag, with detailsRead false.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace platform {

namespace {
std::atomic<FolderListing::OpenFailureHook> openFailureHook{nullptr};
}  // namespace

void FolderListing::SetOpenFailureForTests(OpenFailureHook hook) { openFailureHook.store(hook); }

struct FolderListing::State {
    DIR* dir = nullptr;
};

FolderListing::FolderListing() : state_(std::make_unique<State>()) {}

FolderListing::~FolderListing() { Close(); }

bool FolderListing::Open(const std::wstring& folder) {
    Close();
    if (folder.empty()) return false;
    if (const OpenFailureHook hook = openFailureHook.load()) {
        // A nonzero errno from the test hook fails the open as opendir would.
        if (const int error = hook(folder); error != 0) {
            errno = error;
            return false;
        }
    }
    state_->dir = ::opendir(NativePath(folder).c_str());
    return state_->dir != nullptr;
}

bool FolderListing::Next(EntryInfo& out) {
    if (!state_->dir) return false;
    for (;;) {
        dirent* d = ::readdir(state_->dir);
        if (!d) return false;
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        // d_type can be DT_UNKNOWN on some file systems; such entries fall through to the full
        // fstatat.
        if (leaveFileDetails_ && d->d_type == DT_REG) {
            out = EntryInfo{};
            out.name = WidePath(d->d_name);
            out.isHidden = d->d_name[0] == '.';
            out.detailsRead = false;
            return true;
        }
        struct stat st {};
        // Relative to the open folder and without following links; an entry gone since readdir is
        // skipped rather than ending the listing.
        if (::fstatat(::dirfd(state_->dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        out = EntryInfo{};
        out.name = WidePath(d->d_name);
        out.isHidden = d->d_name[0] == '.';
        out.isReparsePoint = S_ISLNK(st.st_mode);
        out.isFolder = S_ISDIR(st.st_mode);
        out.isOther = !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
        out.isReadOnly = (st.st_mode & S_IWUSR) == 0;
        out.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
        out.writeTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        out.accessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
        out.creationTime = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
        return true;
    }
}

void FolderListing::Close() {
    if (state_ && state_->dir) {
        ::closedir(state_->dir);
        state_->dir = nullptr;
    }
}

}  // namespace platform
