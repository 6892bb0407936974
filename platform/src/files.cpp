/*
 * Wraps POSIX file calls behind wide-string paths: each public function turns its path into bytes
 * with NativePath, makes one or a few calls such as stat, open or rename, and returns a bool that
 * leaves errno for LastFailureCause to classify. Times are kept as FileTime, counts of
 * 100-nanosecond ticks from kUnixEpochInFileTime's origin, and are converted at each stat and
 * utimensat. Writes that replace a file go to a name from TemporaryBeside and are renamed over the
 * target, so the target changes whole; MoveReplace falls back to that copy when a rename crosses
 * devices. Two atomic hooks let tests make OpenFileToRead and MoveReplace fail with a chosen
 * errno.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000LL;  // 1970-01-01 in 1601 ticks

// Trailing separators are dropped before the search, but never a lone first one. Taking kSeparator
// as '/', "/a/b//" stops end at 4, finds the slash at 2 and gives substr(3, 1), "b"; a name with
// no separator comes back whole.
std::wstring LastComponent(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == kSeparator) --end;
    std::size_t slash = path.rfind(kSeparator, end - 1);
    if (slash == std::wstring::npos) return path.substr(0, end);
    return path.substr(slash + 1, end - slash - 1);
}

// isLink comes from the caller because GetTargetInfo's stat follows links and never sees one. Only
// the owner's write bit decides isReadOnly, isSystem is always false, size counts only regular
// files, and creationTime takes st_ctim, as struct stat carries no creation time.
void FillFromStat(const struct stat& st, bool isLink, EntryInfo& out) {
    out.isReparsePoint = isLink;
    out.isFolder = S_ISDIR(st.st_mode);
    out.isOther = !isLink && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
    out.isReadOnly = (st.st_mode & S_IWUSR) == 0;
    out.isSystem = false;
    out.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    out.writeTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    out.accessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    out.creationTime = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
}

// Device and inode tell a file put in place under the same name from the old one; size and
// modification time tell an in-place rewrite.
FileIdentity IdentityFromStat(const struct stat& st) {
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                        static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// A name for a temporary file beside `target` that no other call of this process picks.
std::string TemporaryBeside(const std::string& target) {
    // The pid keeps the names of different processes apart and the atomic counter those of threads
    // in one: "x.tmp4242_0", then "x.tmp4242_1".
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
}

// Loops because write may take only part of the buffer; EINTR retries, and any other error returns
// false with write's errno left in place.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// times: the access and write times to give the copy, or null to leave them as written.
bool CopyBytes(const std::string& from, const std::string& to, bool exclusive, mode_t mode,
               const timespec* times = nullptr) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // With exclusive, O_EXCL makes the open fail on any existing name, so a copy never writes into
    // a file already there.
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (exclusive ? O_EXCL : 0);
    // Write with the owner's write bit so a read-only source can still be copied; the
    // source's bits are put back afterwards.
    int out = ::open(to.c_str(), flags, (mode | S_IWUSR) & 0777);
    // errno is saved around the close so the caller sees why the open failed.
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    // 64 KiB on the stack for each call.
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A read of 0 is the end of the source.
        if (n == 0) break;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    // Written last, as the writes above move the time.
    if (ok && times) ::futimens(out, times);
    // The errno of a failed read or write is kept unless closing the output fails, in which case
    // close's errno stands; the output's close is checked because a delayed write error can first
    // show there.
    const int error = errno;
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    else
        errno = error;
    // The real bits go on only after every write, so a read-only mode never blocks the copy's own
    // writes; mode & 07777 passes setuid, setgid and sticky bits that the create's & 0777 left
    // out.
    if (ok) ::chmod(to.c_str(), mode & 07777);
    return ok;
}

// Reads until size bytes or the end; the count read, or -1 on an error.
ssize_t ReadFully(int fd, char* data, std::size_t size) {
    // Unlike one read, this fills the block unless the end comes first, so SameFileContents always
    // compares blocks at equal offsets.
    std::size_t have = 0;
    while (have < size) {
        const ssize_t n = ::read(fd, data + have, size - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(have);
}

// Unlinks a temporary file of ours after a failure, keeping the failure's errno.
void RemoveAfterFailure(const std::string& path) {
    // Unlinking a name that was never created simply fails; errno is restored either way.
    const int error = errno;
    ::unlink(path.c_str());
    errno = error;
}

}  // namespace

// Every function below hands the system the form NativePath gives and turns names it gets back
// into wide form with WidePath.
std::string NativePath(const std::wstring& path) { return EncodeUtf8WithEscapes(path); }
std::wstring WidePath(const std::string& native) { return DecodeUtf8WithEscapes(native); }
std::u16string Utf16Path(const std::wstring& path) { return EncodeUtf16KeepingSurrogates(path.data(), path.size()); }
std::wstring WidePath(const std::u16string& path) { return DecodeUtf16KeepingSurrogates(path.data(), path.size()); }

// An empty folder gives the bare name, and a folder already ending in kSeparator gets none added,
// so with '/' both ("a/", "b") and ("a", "b") give "a/b".
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    if (folder.back() == kSeparator) return folder + name;
    return folder + kSeparator + name;
}

// lstat describes a link as itself, with isReparsePoint set; out is reset only after lstat
// succeeds, so a failure leaves it as it was.
bool GetEntryInfo(const std::wstring& path, EntryInfo& out) {
    if (path.empty()) return false;
    std::string native = NativePath(path);
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0) return false;
    out = EntryInfo{};
    out.name = LastComponent(path);
    out.isHidden = !out.name.empty() && out.name[0] == L'.';
    FillFromStat(st, S_ISLNK(st.st_mode), out);
    return true;
}

// stat follows links, so this describes what a link points to and fails on a dangling one; the
// name is still the last part of the path given.
bool GetTargetInfo(const std::wstring& path, EntryInfo& out) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(NativePath(path).c_str(), &st) != 0) return false;
    out = EntryInfo{};
    out.name = LastComponent(path);
    out.isHidden = !out.name.empty() && out.name[0] == L'.';
    FillFromStat(st, false, out);
    return true;
}

// lstat, so a dangling link counts as existing.
bool PathExists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::lstat(NativePath(path).c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// Atomic so that a hook set by a test is seen by threads already opening files.
std::atomic<FileOpenFailureHook> fileOpenFailureHook{nullptr};
}  // namespace

void SetFileOpenFailureForTests(FileOpenFailureHook hook) { fileOpenFailureHook.store(hook); }

// A nonzero errno from the hook fails before any open. Size and identity come from the fstat of
// the descriptor itself, so they describe the file actually opened even if the name has been
// replaced since.
int OpenFileToRead(const std::wstring& path, std::uint64_t* size, FileIdentity* identity) {
    if (const FileOpenFailureHook hook = fileOpenFailureHook.load()) {
        if (const int failure = hook(path)) {
            errno = failure;
            return -1;
        }
    }
    // Without waiting and without taking a terminal, in case the walk's regular file has become
    // a pipe or a device since; what the descriptor turns out to be decides. One look after the
    // open instead of one before it as well: a search opens every file it reads.
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st was zeroed, so a failed fstat leaves mode 0, which is no folder and gives ENXIO; only
        // a real folder gives EISDIR.
        const int failure = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = failure;
        return -1;
    }
    // O_NONBLOCK stays: reads of a regular file do not heed it, and clearing it would cost two
    // more calls for every file a search opens.
    if (size != nullptr) *size = static_cast<std::uint64_t>(st.st_size);
    if (identity != nullptr) *identity = IdentityFromStat(st);
    return fd;
}

// stat follows links, so this is the identity of the target, comparable with the one
// OpenFileToRead fills.
bool LookUpFileIdentity(const std::wstring& path, FileIdentity& out) {
    struct stat st {};
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0) return false;
    out = IdentityFromStat(st);
    return true;
}

std::wstring ResolvedPath(const std::wstring& path) {
    if (path.empty()) return {};
    // With a null buffer realpath allocates the result, freed once converted; any failure, a
    // missing file included, gives an empty string.
    char* resolved = ::realpath(NativePath(path).c_str(), nullptr);
    if (!resolved) return {};
    std::wstring out = WidePath(resolved);
    std::free(resolved);
    return out;
}

namespace {
std::atomic<MoveFailureHook> moveFailureHook{nullptr};
}  // namespace

void SetMoveFailureForTests(MoveFailureHook hook) { moveFailureHook.store(hook); }

bool MoveReplace(const std::wstring& from, const std::wstring& to) {
    if (const MoveFailureHook hook = moveFailureHook.load()) {
        if (const int failure = hook(from, to)) {
            errno = failure;
            return false;
        }
    }
    std::string src = NativePath(from), dst = NativePath(to);
    // The entry replaced at `to` is held across the rename, so that its space is given back
    // when it is let go here, not inside the rename, which holds the folder meanwhile: where
    // freed blocks are discarded at once, every other change in the folder would wait for it.
    const int held = ::open(dst.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    const bool renamed = ::rename(src.c_str(), dst.c_str()) == 0;
    // Saved at once: closing the held descriptor may change errno.
    const int renameError = errno;
    if (held >= 0) ::close(held);
    if (renamed) return true;
    // Only a cross-device move is retried, as a copy, and only for a regular file source; folders
    // and other kinds fail here.
    if (renameError != EXDEV) return false;
    struct stat st {};
    if (::stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The copy goes beside dst and is renamed over it, so dst is replaced whole, with the source's
    // access and write times.
    std::string temporary = TemporaryBeside(dst);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (!CopyBytes(src, temporary, true, st.st_mode, times) || ::rename(temporary.c_str(), dst.c_str()) != 0) {
        // errno stays from the step that failed while the temporary is removed.
        RemoveAfterFailure(temporary);
        return false;
    }
    ::unlink(src.c_str());
    return true;
}

bool MoveNoReplace(const std::wstring& from, const std::wstring& to) {
    std::string src = NativePath(from), dst = NativePath(to);
    // link-then-unlink would not work for folders; renameat2 with RENAME_NOREPLACE is atomic.
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL or ENOSYS means the flag is not supported there, so the check-then-rename below is
    // used; other errors, such as EEXIST, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    struct stat st {};
    // Anything at dst, even a dangling link, refuses the move.
    if (::lstat(dst.c_str(), &st) == 0) return false;
    return ::rename(src.c_str(), dst.c_str()) == 0;
}

bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) {
    std::string src = NativePath(from), dst = NativePath(to);
    struct stat st {};
    // stat follows links, so a link to a regular file is copied as that file's bytes.
    if (::stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // Straight to dst with O_EXCL: an existing target fails with EEXIST and nothing is written.
    if (failIfExists) return CopyBytes(src, dst, true, st.st_mode, times);
    // Copy beside the target and rename, so an existing target is replaced whole or not at all.
    std::string temporary = TemporaryBeside(dst);
    if (!CopyBytes(src, temporary, true, st.st_mode, times) || ::rename(temporary.c_str(), dst.c_str()) != 0) {
        RemoveAfterFailure(temporary);
        return false;
    }
    return true;
}

bool SameFileContents(const std::wstring& a, const std::wstring& b) {
    struct stat stA {
    }, stB{};
    const std::string nativeA = NativePath(a), nativeB = NativePath(b);
    // Cheap checks first: both must be regular files (links followed) of equal size before any
    // byte is read.
    if (::stat(nativeA.c_str(), &stA) != 0 || ::stat(nativeB.c_str(), &stB) != 0) return false;
    if (!S_ISREG(stA.st_mode) || !S_ISREG(stB.st_mode) || stA.st_size != stB.st_size) return false;
    const int inA = ::open(nativeA.c_str(), O_RDONLY | O_CLOEXEC);
    if (inA < 0) return false;
    const int inB = ::open(nativeB.c_str(), O_RDONLY | O_CLOEXEC);
    if (inB < 0) {
        ::close(inA);
        return false;
    }
    // 32 KiB per side, held in std::string on the heap.
    static constexpr std::size_t kBlock = 1 << 15;
    std::string bufferA(kBlock, '\0'), bufferB(kBlock, '\0');
    bool same = true;
    for (;;) {
        const ssize_t gotA = ReadFully(inA, bufferA.data(), kBlock);
        const ssize_t gotB = ReadFully(inB, bufferB.data(), kBlock);
        // A read error on either side, or differing counts, gives false; gotB < 0 is caught by
        // gotA != gotB, since gotA is not negative there.
        if (gotA < 0 || gotA != gotB ||
            bufferA.compare(0, static_cast<std::size_t>(gotA), bufferB, 0, static_cast<std::size_t>(gotB)) != 0) {
            same = false;
            break;
        }
        // A short block means the end: two files of exactly 65536 bytes take two full blocks and
        // then a read of 0 each, which compare equal and end the loop.
        if (static_cast<std::size_t>(gotA) < kBlock) break;
    }
    ::close(inA);
    ::close(inB);
    return same;
}

bool SameEntry(const std::wstring& a, const std::wstring& b) {
    struct stat stA {
    }, stB{};
    if (a.empty() || b.empty()) return false;
    if (::lstat(NativePath(a).c_str(), &stA) != 0 || ::lstat(NativePath(b).c_str(), &stB) != 0) return false;
    // lstat, so a link and its target are different entries while two hard links to one file are
    // the same.
    return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

FailureCause LastFailureCause() {
    // Reads errno, so it must run straight after the failing call, before anything else can change
    // errno.
    switch (errno) {
        case ENOSPC:
        case EDQUOT: return FailureCause::kNoRoom;
        case EMFILE:
        case ENFILE: return FailureCause::kNoDescriptor;
        case EACCES:
        case EPERM:
        case EROFS: return FailureCause::kNoPermission;
        default: return FailureCause::kOther;
    }
}

bool LastFailureWasShortage() {
    const FailureCause cause = LastFailureCause();
    return cause == FailureCause::kNoRoom || cause == FailureCause::kNoDescriptor;
}

bool DeleteFileAt(const std::wstring& path) {
    std::string native = NativePath(path);
    struct stat st {};
    // lstat, so a link is removed itself and never its target; folders are refused, as unlink does
    // not remove them.
    if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(native.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::wstring& path) { return ::rmdir(NativePath(path).c_str()) == 0; }

// 0777 is further cut by the process umask.
bool MakeFolder(const std::wstring& path) { return !path.empty() && ::mkdir(NativePath(path).c_str(), 0777) == 0; }

bool SetReadOnly(const std::wstring& path, bool readOnly) {
    std::string native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Read-only clears all three write bits; writable adds only the owner's: 0664 becomes 0444,
    // and 0444 becomes 0644.
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(native.c_str(), mode) == 0;
}

bool CopyPermissions(const std::wstring& from, const std::wstring& to) {
    struct stat st {};
    if (::stat(NativePath(from).c_str(), &st) != 0) return false;
    // stat follows links, so the bits come from the target of a link.
    return ::chmod(NativePath(to).c_str(), st.st_mode & 07777) == 0;
}

bool SetFileTimes(const std::wstring& path, FileTime accessTime, FileTime writeTime) {
    timespec times[2];
    auto fill = [](timespec& ts, FileTime t) {
        // A time of 0 leaves that time as it is, through UTIME_OMIT.
        if (t == 0) {
            ts.tv_sec = 0;
            ts.tv_nsec = UTIME_OMIT;
            return;
        }
        // Floor division keeps tv_nsec within 0..999999999 before the epoch: one tick before it
        // gives seconds -1 and rest 9999999, so tv_nsec 999999900.
        std::int64_t since = t - kUnixEpochInFileTime;
        std::int64_t seconds = since / 10'000'000;
        std::int64_t rest = since % 10'000'000;
        if (rest < 0) {
            rest += 10'000'000;
            --seconds;
        }
        ts.tv_sec = static_cast<time_t>(seconds);
        ts.tv_nsec = static_cast<long>(rest * 100);
    };
    fill(times[0], accessTime);
    fill(times[1], writeTime);
    // Flags 0: links are followed and the target's times set.
    return ::utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

bool ReadWholeFile(const std::wstring& path, std::string& out) {
    // out is cleared at the start and again on a read error, so a false return never leaves part
    // of a file in it.
    out.clear();
    int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Only folders are refused; other non-regular kinds are read until read returns 0.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size only reserves; the loop reads to the end, so a file that grows or shrinks meanwhile
    // is read as it then is.
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size) {
    std::string target = NativePath(path);
    std::string temporary = TemporaryBeside(target);
    mode_t mode = 0666;
    struct stat st {};
    // An existing target's permission bits are given to its replacement.
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed) mode = st.st_mode & 07777;
    // Created 0600 with O_EXCL; its final bits are set only once the data is written.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, static_cast<const char*>(data), size);
    // fsync before the rename, so the new name only ever points at data already written to
    // storage.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok) {
        if (existed) {
            ::fchmodat(AT_FDCWD, temporary.c_str(), mode, 0);
        } else {
            // umask can only be read by setting it, so it is set to 0 and put straight back; the
            // new file then gets 0666 less the umask, as a plain create would.
            mode_t mask = ::umask(0);
            ::umask(mask);
            ::chmod(temporary.c_str(), 0666 & ~mask);
        }
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool WriteFileToReplace(const std::wstring& path, const void* data, std::size_t size) {
    // Truncated and written in place, with no temporary or rename, so a reader can see the file
    // part-written.
    const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, static_cast<const char*>(data), size);
    if (ok && size != 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // a hint: its failure is no error
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::wstring FindNameNoCase(const std::wstring& folder, const std::wstring& name) {
    std::wstring exact = JoinPath(folder, name);
    // One lstat for the exact name; the folder is listed only on a miss.
    if (PathExists(exact)) return exact;
    auto fold = [](const std::wstring& s) {
        std::wstring f(s);
        for (auto& c : f) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        return f;
    };
    // Each character is folded alone with towlower, and the first entry whose folded name matches
    // wins; none, or a folder that cannot be opened, gives an empty string.
    std::wstring wanted = fold(name);
    FolderListing listing;
    if (!listing.Open(folder)) return {};
    EntryInfo entry;
    while (listing.Next(entry))
        if (fold(entry.name) == wanted) return JoinPath(folder, entry.name);
    return {};
}

FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    // Example: (1, 500) gives kUnixEpochInFileTime + 10,000,000 + 5; nanoseconds below 100 are
    // dropped.
    return kUnixEpochInFileTime + seconds * 10'000'000 + nanoseconds / 100;
}

// Division truncates toward zero, so a time before the epoch goes to the later whole second.
std::int64_t UnixSecondsFromFileTime(FileTime time) { return (time - kUnixEpochInFileTime) / 10'000'000; }

}  // namespace platform
