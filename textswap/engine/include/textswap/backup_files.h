// Names and formats around backups that the content path, the name passes and the backup
// dialog share: the record types of a backup record file, time stamps for given times, the
// backup name of a file (suffix kBackupSuffix, foundation/file_names.h), and counting a
// record file's lines. Pure functions except CountLineFeeds, which reads a file; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace textswap {

// Record types of a backup record file ("type|a|b" per line).
enum BackupRecordType : std::int32_t {
    RECORD_HEADER = 0,          // five lengths joined by ":" | the five texts
    RECORD_BACKUP = 1,          // path of the backed-up file | path of its backup
    RECORD_FILE_RENAMED = 2,    // new path of a file | its old path
    RECORD_FOLDER_RENAMED = 3,  // new path of a folder | its old path
    // path of a file | a backup name: the backup the last RECORD_BACKUP line of that pair
    // named was not made after all (or removed again, its change not made), so a restore
    // neither looks for it nor reports it missing.
    RECORD_BACKUP_WITHDRAWN = 4,
};

// The reason a result carries when its file was left unchanged because the record file
// cannot hold its path (CanRecordPath).
inline constexpr const wchar_t* kPathNotRecordable = L"路径含有“|”或换行,无法写入备份记录,文件未改动";

// The reasons a restore lists a file with when it could not put the backup back over it, or
// could not delete a backup.
inline constexpr const wchar_t* kNotRestored = L"无法用备份还原此文件,文件未还原";
inline constexpr const wchar_t* kBackupNotDeleted = L"无法删除此备份文件";
// A backup line whose backup is gone (deleted, moved, or a folder in its place).
inline constexpr const wchar_t* kBackupMissingNotRestored = L"备份文件不存在,文件未还原";
inline constexpr const wchar_t* kBackupMissingNotDeleted = L"备份文件已不存在,无需删除";
// A file or folder that could not get its old name back: something new holds that name, or
// the rename failed.
inline constexpr const wchar_t* kOldFileNameTaken = L"原文件名已被占用,未能改回";
inline constexpr const wchar_t* kOldFolderNameTaken = L"原文件夹名已被占用,未能改回";
inline constexpr const wchar_t* kNotRenamedBack = L"无法改回原名称";

// MakeTimestamp for given local-time fields: "yymmdd_hhmmss_<hex>" or "yymmddhhmmss<hex>",
// the year taken from its base (2000 below 3000, 3000 below 4000, 4000 below 5000, 5000
// below 6000, 2000 again from 6000 on).
std::wstring MakeTimestampFor(int year, int month, int day, int hour, int minute, int second, std::uint32_t number,
                              bool withUnderscores);

// Where the backup of `path` goes for a time stamp (with underscores and process id):
// beside the file as path + "_" + stamp + ".qvbak", or with a backup folder as
// root / folderName[_]stamp / (path relative to root) + ".qvbak".
std::wstring BackupPathFor(const std::wstring& root, const std::wstring& path, const std::wstring& stamp, bool toFolder,
                           const std::wstring& folderName);

// The n-th candidate name of a backup whose first candidate is `first` (a BackupPathFor
// result): `first` itself for 1, else "_<n>" inserted before its ".qvbak". A backup never
// replaces another, so a name already taken (the same file backed up twice in one second)
// moves on to the next number.
std::wstring NumberedBackupPath(const std::wstring& first, int number);

// The record file of a job: folder / stamp + ".qvbak".
std::wstring RecordFilePathFor(const std::wstring& folder, const std::wstring& stamp);

// Number of LF bytes in a file (0 when it is empty or cannot be read).
std::int32_t CountLineFeeds(const std::wstring& path);

}  // namespace textswap
