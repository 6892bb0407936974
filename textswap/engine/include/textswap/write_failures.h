// Why a replace left a file unchanged when writing failed: the reasons a listed file carries
// when its new contents could not be written, its backup could not be made, or the new file
// could not take the old one's name. The file itself is then as it was, and no temporary file
// of ours is left. Pure functions; any thread.
#pragma once

#include "platform/files.h"

namespace textswap {

inline constexpr const wchar_t* kNoRoomUnchanged = L"磁盘空间不足,文件未改动";
inline constexpr const wchar_t* kTooManyOpenFilesUnchanged = L"打开的文件过多,文件未改动";
inline constexpr const wchar_t* kNoWritePermissionUnchanged = L"没有写入权限,文件未改动";
inline constexpr const wchar_t* kNotWrittenUnchanged = L"无法写入文件,文件未改动";
inline constexpr const wchar_t* kOutOfMemoryUnchanged = L"内存不足,文件未改动";
inline constexpr const wchar_t* kBackupFailedUnchanged = L"无法备份此文件,文件未改动";
inline constexpr const wchar_t* kNoRoomForBackupUnchanged = L"磁盘空间不足,无法备份此文件,文件未改动";
inline constexpr const wchar_t* kNotReplacedUnchanged = L"无法用新内容替换原文件,文件未改动";
inline constexpr const wchar_t* kFileGoneUnchanged = L"无法读取文件信息,文件未改动";
inline constexpr const wchar_t* kNotRenamedUnchanged = L"无法更改文件名,文件名未改动";

// The reason for a new file (the temporary file of a rewrite) that could not be written.
const wchar_t* WriteFailureText(platform::FailureCause cause);
// The reason for a backup that could not be made.
const wchar_t* BackupFailureText(platform::FailureCause cause);
// The reason for a written new file that could not take the file's name.
const wchar_t* ReplaceFailureText(platform::FailureCause cause);

}  // namespace textswap
