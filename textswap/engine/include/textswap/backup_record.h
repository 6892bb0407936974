// The backup record file of a replace job (written) and of a restore job (read), and the time
// stamps of generated file names. The writer is called from several workers at once; its lock
// serialises whole lines, each flushed before the lock is left. The reader serves one restore.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "foundation/crit_sec.h"

namespace textswap {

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
    // Paths keep their bytes (escaping UTF-8), so a line names the same files when read back.
    bool WriteText(const std::wstring& line);
    // Writes "type|a|b" as the next line. False without an open file, when writing fails,
    // and when a path cannot be recorded (CanRecordPath): nothing is written then. Every
    // change is recorded before it is made, and not made when this fails.
    bool WriteLine(std::int32_t type, const std::wstring& a, const std::wstring& b);
    // Flushes and closes; line count 0.
    void Close();
    bool IsOpen();

    std::FILE* file = nullptr;
    foundation::CCritSec lock;
    std::string buffer;
    std::int32_t lineCount = 0;
    // Called on the writing thread, outside the lock, before each line is written (false) and
    // once it is on disk (true). Tests end the process here to stand for a kill between a
    // change and the lines around it.
    std::function<void(bool written)> lineHook;
};

// Whether a path fits in a record line: "|" separates the fields and CR and LF the lines.
bool CanRecordPath(const std::wstring& path);

class CBackupRecordReader {
public:
    CBackupRecordReader() = default;
    ~CBackupRecordReader() { Close(); }
    CBackupRecordReader(const CBackupRecordReader&) = delete;
    CBackupRecordReader& operator=(const CBackupRecordReader&) = delete;

    // When no file is open: opens `path` and skips a leading byte-order mark.
    bool Open(const std::wstring& path);
    // The next line without CR and LF, bytes that are no UTF-8 kept as escapes (the paths'
    // own bytes); false at the end of the file or without an open file.
    bool ReadLine(std::wstring& line);
    void Close();

    std::FILE* file = nullptr;
    foundation::CCritSec lock;
    std::string lineBuffer;
    std::wstring textBuffer;
};

// Local time as "%02d%02d%02d_%02d%02d%02d_%lx" (with underscores) or
// "%02d%02d%02d%02d%02d%02d%lx", the last field being `number` in hexadecimal.
std::wstring MakeTimestamp(std::uint32_t number, bool withUnderscores);

}  // namespace textswap
