// The record file is plain stdio in binary mode: each line is written whole and flushed
// under the writer's lock; the reader reads byte by byte through stdio's buffer.
#include "textswap/backup_record.h"
#include "textswap/backup_files.h"  // MakeTimestampFor

#include "foundation/file_timestamp.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <cwchar>

namespace textswap {

using foundation::CCritSecLock;
using foundation::MakeFileTimestamp;

namespace {

std::FILE* OpenFile(const std::wstring& path, const char* mode) {
    return std::fopen(platform::NativePath(path).c_str(), mode);
}

}  // namespace

// Milliseconds are fixed at 0, so the same arguments always give the same stamp.
std::wstring MakeTimestampFor(int year, int month, int day, int hour, int minute, int second, std::uint32_t number,
                              bool withUnderscores) {
    return MakeFileTimestamp(platform::LocalTime{year, month, day, hour, minute, second, 0}, number, withUnderscores);
}

std::wstring MakeTimestamp(std::uint32_t number, bool withUnderscores) {
    return MakeFileTimestamp(number, withUnderscores);
}

// While a file is open, Create returns true and keeps that file, ignoring the new path. A new file
// starts with the UTF-8 byte-order mark. If writing or flushing the mark fails, the file is closed
// and the writer stays closed.
bool CBackupRecordWriter::Create(const std::wstring& path) {
    CCritSecLock hold(lock);
    if (file) return true;
    file = OpenFile(path, "wb");
    if (!file) return false;
    static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
    if (std::fwrite(kMark, 1, 3, file) != 3 || std::fflush(file) != 0) {
        std::fclose(file);
        file = nullptr;
        return false;
    }
    // Resetting to 0 means the first line gets no leading "\r\n".
    lineCount = 0;
    return true;
}

bool CBackupRecordWriter::IsOpen() {
    CCritSecLock hold(lock);
    return file != nullptr;
}

// lineHook is called with false before the write and with true after it, both outside the lock. A
// failed write skips the true call.
bool CBackupRecordWriter::WriteText(const std::wstring& line) {
    if (lineHook) lineHook(false);
    {
        CCritSecLock hold(lock);
        if (!file) return false;
        // Paths keep their bytes: a byte of a name that is no UTF-8 is written as that byte.
        buffer = platform::EncodeUtf8WithEscapes(line);
        // An empty encoding of a non-empty line means encoding failed, so nothing is written.
        if (buffer.empty() && !line.empty()) return false;
        // The separator is written before each line except the first. The file therefore never
        // ends in a line break.
        if (lineCount > 0 && std::fwrite("\r\n", 1, 2, file) != 2) return false;
        if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) return false;
        if (std::fflush(file) != 0) return false;
        ++lineCount;
    }
    if (lineHook) lineHook(true);
    return true;
}

// '|' separates the fields and CR/LF separate the lines. A path containing either could not be
// split back apart when read.
bool CanRecordPath(const std::wstring& path) { return path.find_first_of(L"|\r\n") == std::wstring::npos; }

bool CBackupRecordWriter::WriteLine(std::int32_t type, const std::wstring& a, const std::wstring& b) {
    if (!CanRecordPath(a) || !CanRecordPath(b)) return false;
    return WriteText(std::to_wstring(type) + L"|" + a + L"|" + b);
}

void CBackupRecordWriter::Close() {
    CCritSecLock hold(lock);
    if (file) {
        std::fflush(file);
        std::fclose(file);
        file = nullptr;
    }
    lineCount = 0;
}

// Open keeps a file that is already open. A leading byte-order mark is skipped; otherwise,
// including for files shorter than 3 bytes, reading starts over at byte 0.
bool CBackupRecordReader::Open(const std::wstring& path) {
    CCritSecLock hold(lock);
    if (file) return true;
    file = OpenFile(path, "rb");
    if (!file) return false;
    unsigned char mark[3] = {0, 0, 0};
    const std::size_t got = std::fread(mark, 1, 3, file);
    if (!(got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)) std::rewind(file);
    return true;
}

bool CBackupRecordReader::ReadLine(std::wstring& line) {
    CCritSecLock hold(lock);
    line.clear();
    if (!file) return false;
    lineBuffer.clear();
    bool endOfFile = false;
    // Every '\r' is dropped, wherever it appears, not only before '\n'. An empty line in the
    // middle still returns true with "".
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            endOfFile = true;
            break;
        }
        if (c == '\r') continue;
        if (c == '\n') break;
        lineBuffer.push_back(static_cast<char>(c));
    }
    // ReadLine returns false only at end of file with nothing read, so a last line without '\n' is
    // still returned.
    if (endOfFile && lineBuffer.empty()) return false;
    textBuffer = platform::DecodeUtf8WithEscapes(lineBuffer);
    line = textBuffer;
    return true;
}

void CBackupRecordReader::Close() {
    CCritSecLock hold(lock);
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

}  // namespace textswap
