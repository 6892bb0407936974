// The backup record file of a replace job (written) and of a restore job (read), and the time
// stamps of generated file names. The writer is called from several workers at once; its lock
// serialises whole lines, each flushed before the lock is left. The reader serves one restore.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/crit_sec.h"

class CBackupRecordWriter {
public:
    CBackupRecordWriter() = default;
    ~CBackupRecordWriter() { Close(); }
    CBackupRecordWriter(const CBackupRecordWriter&) = delete;
    CBackupRecordWriter& operator=(const CBackupRecordWriter&) = delete;

    // When no file is open: creates `path` (truncating), writes the byte-order mark, line
    // count 0. False when nothing is open afterwards.
    bool Create(const std::wstring& path);
    // Writes `line` as the next line (CR LF before every line but the first) and flushes.
    bool WriteText(const std::wstring& line);
    // Writes "type|a|b" as the next line. False without an open file.
    bool WriteLine(std::int32_t type, const std::wstring& a, const std::wstring& b);
    // Flushes and closes; line count 0.
    void Close();
    bool IsOpen();

    std::FILE* file = nullptr;
    CCritSec lock;
    std::string buffer;
    std::int32_t lineCount = 0;
};

class CBackupRecordReader {
public:
    CBackupRecordReader() = default;
    ~CBackupRecordReader() { Close(); }
    CBackupRecordReader(const CBackupRecordReader&) = delete;
    CBackupRecordReader& operator=(const CBackupRecordReader&) = delete;

    // When no file is open: opens `path` and skips a leading byte-order mark.
    bool Open(const std::wstring& path);
    // The next line without CR and LF; false at the end of the file or without an open file.
    bool ReadLine(std::wstring& line);
    void Close();

    std::FILE* file = nullptr;
    CCritSec lock;
    std::string lineBuffer;
    std::wstring textBuffer;
};

// Local time as "%02d%02d%02d_%02d%02d%02d_%lx" (with underscores) or
// "%02d%02d%02d%02d%02d%02d%lx", the last field being `number` in hexadecimal.
std::wstring MakeTimestamp(std::uint32_t number, bool withUnderscores);
