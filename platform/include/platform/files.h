// File-system services the tools need, over POSIX and std::filesystem.
//
// Paths are wide strings (UTF-32 wchar_t); the system's bytes are read as UTF-8, and a byte
// that is no UTF-8 is kept as a lone surrogate (platform/codepage.h, escaping UTF-8), so a
// listed name always names the same entry again. Windows
// attributes map as: hidden = name starts with "."; read-only = the owner has no write bit;
// system = never; reparse point = symbolic link. Times are 100 ns ticks since 1601-01-01 UTC
// (Windows FILETIME). All functions are safe to call from any thread; none throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_identity.h"

namespace platform {

// FILETIME-style time: 100 ns ticks since 1601-01-01 UTC.
using FileTime = std::int64_t;

struct EntryInfo {
    std::wstring name;      // last path component
    bool isFolder = false;  // the entry itself is a folder (a link to a folder is not)
    bool isHidden = false;
    bool isReadOnly = false;
    bool isSystem = false;
    bool isReparsePoint = false;  // symbolic link
    // Neither a file, a folder nor a link: a pipe, a socket or a device. Reading one may wait
    // forever for a writer, so the tools pass such entries over.
    bool isOther = false;
    std::uint64_t size = 0;
    FileTime writeTime = 0;
    FileTime accessTime = 0;
    FileTime creationTime = 0;  // status-change time; Linux keeps no creation time
    // False for a plain file of a listing told to leave file details: its read-only flag, size
    // and times are then unset (GetEntryInfo reads them).
    bool detailsRead = true;
};

// Native form of a wide path (UTF-8 bytes, escaped bytes restored) and back; lossless for
// every byte string. Every path that reaches the system goes through NativePath.
std::string NativePath(const std::wstring& path);
std::wstring WidePath(const std::string& native);
// UTF-16 form of a wide path and back, for interfaces that carry paths as UTF-16; the escaped
// bytes stay lone surrogates both ways.
std::u16string Utf16Path(const std::wstring& path);
std::wstring WidePath(const std::u16string& path);

// The platform separator and path joining ("a" + "b" -> "a/b"; no doubled separator).
constexpr wchar_t kSeparator = L'/';
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// Information on the entry itself (symbolic links are not followed). False when missing.
bool GetEntryInfo(const std::wstring& path, EntryInfo& out);
// Information on what the path leads to (symbolic links followed). False when missing or when
// a link leads nowhere.
bool GetTargetInfo(const std::wstring& path, EntryInfo& out);
bool PathExists(const std::wstring& path);     // any entry, links not followed
bool IsFolder(const std::wstring& path);       // a folder, or a link to one
bool IsRegularFile(const std::wstring& path);  // a file, or a link to one
// Opens a regular file (or a link to one) for reading and returns its descriptor, or -1. It
// never waits for a writer: a pipe, socket or device is let go as soon as the open shows what
// it is (errno ENXIO; EISDIR for a folder), and is never read. After a
// failure LastFailureWasShortage tells a want of descriptors. With `size`, the opened file's
// size goes there, and with `identity` the opened file's identity. The caller closes the
// descriptor.
int OpenFileToRead(const std::wstring& path, std::uint64_t* size = nullptr, FileIdentity* identity = nullptr);
// For tests: makes OpenFileToRead fail with the error `hook` returns for a path (0: no
// failure); null takes the hook away. Set it while no file is being opened.
using FileOpenFailureHook = int (*)(const std::wstring& path);
void SetFileOpenFailureForTests(FileOpenFailureHook hook);
// The absolute path with every link resolved (realpath); empty when it does not exist.
std::wstring ResolvedPath(const std::wstring& path);

// One open folder listing; yields every entry but "." and "..", in the system's order.
class FolderListing {
public:
    FolderListing();
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Opens the folder; false when it is missing or cannot be listed (LastFailureWasShortage
    // tells a want of descriptors).
    bool Open(const std::wstring& folder);
    // Next entry; false at the end. Entries whose information cannot be read are skipped.
    bool Next(EntryInfo& out);
    // From now on a plain file is yielded from the folder's own listing, without reading its
    // details (one lookup per file less, for a walk that does not need them at once); a file
    // that goes before they are read is then yielded all the same.
    void LeaveFileDetails() { leaveFileDetails_ = true; }
    void Close();

    // For tests: makes Open of a folder fail with the error `hook` returns for it (0: no
    // failure); null takes the hook away. Set it while no listing is being opened.
    using OpenFailureHook = int (*)(const std::wstring& folder);
    static void SetOpenFailureForTests(OpenFailureHook hook);

private:
    struct State;
    std::unique_ptr<State> state_;
    bool leaveFileDetails_ = false;
};

// Renames from -> to, replacing an existing file at `to`. Atomic on one file system; across
// file systems copies to a temporary name beside `to` and renames that, so no reader sees
// half a file. Folders are moved only within one file system.
bool MoveReplace(const std::wstring& from, const std::wstring& to);
// For tests: makes MoveReplace fail with the error `hook` returns for a move (0: no
// failure); null takes the hook away. Set it while no file is being moved.
using MoveFailureHook = int (*)(const std::wstring& from, const std::wstring& to);
void SetMoveFailureForTests(MoveFailureHook hook);
// Renames only when `to` does not exist.
bool MoveNoReplace(const std::wstring& from, const std::wstring& to);
// Copies the bytes, the permission bits and the access and write times (a copy is as old as
// what it copies). With failIfExists an existing target is an error.
bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists);
// Both name regular files of the same size and bytes (links followed). False on any error.
bool SameFileContents(const std::wstring& a, const std::wstring& b);
// Both are names of one entry (the same device and inode), as two hard links of a file are;
// symbolic links are not followed. A rename between two such names succeeds and changes
// nothing. False when either is missing.
bool SameEntry(const std::wstring& a, const std::wstring& b);
// Whether the last failed call of this thread into these functions failed for want of
// descriptors or room (too many open files, disk or quota full): a call that may succeed once
// others give theirs back. Read it right after the failed call.
bool LastFailureWasShortage();
// What the last failed file call of this thread ran short of or was refused, for telling the
// user why a file was left alone. Read it right after the failed call.
enum class FailureCause {
    kOther,
    kNoRoom,        // disk or quota full, no inode left
    kNoDescriptor,  // too many open files
    kNoPermission,  // no write permission, or a read-only file system
};
FailureCause LastFailureCause();
bool DeleteFileAt(const std::wstring& path);  // a file or a link, never a folder
bool RemoveEmptyFolder(const std::wstring& path);
// Creates one folder; false when it exists already or the parent is missing.
bool MakeFolder(const std::wstring& path);

// Read-only attribute: clears or restores the owner's write bit.
bool SetReadOnly(const std::wstring& path, bool readOnly);
// Gives `to` the permission bits of `from` (links followed), for new contents written to a
// file of their own before they take the old file's name.
bool CopyPermissions(const std::wstring& from, const std::wstring& to);
// Access and write times (0 leaves a time unchanged).
bool SetFileTimes(const std::wstring& path, FileTime accessTime, FileTime writeTime);

// Whole-file helpers. ReadWholeFile fails on a missing or unreadable file.
bool ReadWholeFile(const std::wstring& path, std::string& out);
// Writes through a temporary file beside the target, then renames it over the target.
bool WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size);
// Creates or empties `path` and writes the bytes in one go, for a file about to be renamed
// over another: the system starts putting the bytes on disk at once, so the rename, which
// holds the folder, need not start it.
bool WriteFileToReplace(const std::wstring& path, const void* data, std::size_t size);

// The entry of `folder` whose name equals `name` without regard to letter case (ASCII and
// Unicode simple folding); an exact match wins. Empty when there is none.
std::wstring FindNameNoCase(const std::wstring& folder, const std::wstring& name);

// Time conversions.
FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
std::int64_t UnixSecondsFromFileTime(FileTime time);

}  // namespace platform
