/*
 * File helpers for the rename, remarks and settings tests, built on the platform file functions:
 * raw byte writes and whole-file reads, reading a file's write time and setting it into the past,
 * and turning UTF-16 text into ANSI code page bytes.
 */
#include "rename_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/codepage.h"
#include "platform/files.h"

namespace rename_test {

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(platform::NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // An ASSERT in a void helper ends only this helper, but the failure is still recorded for the
    // test.
    ASSERT_TRUE(out.good()) << platform::NativePath(path);
}

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

std::string ReadBytes(const std::u16string& path) { return ReadBytes(platform::DecodeUtf16(path)); }

std::int64_t WriteTimeOf(const std::wstring& path) {
    platform::EntryInfo info;
    // -1 when the entry cannot be read, so a missing file compares unequal to any real write time.
    return platform::GetEntryInfo(path, info) ? info.writeTime : -1;
}

void BackdateFile(const std::wstring& path) {
    // Both times are set to the fixed Unix second 1'500'000'000, so any later rewrite gives a
    // different write time.
    const platform::FileTime past = platform::FileTimeFromUnix(1'500'000'000, 0);
    ASSERT_TRUE(platform::SetFileTimes(path, past, past));
}

// The UTF-16 text is decoded to wide text first and then encoded in the ANSI code page.
std::string Gbk(const std::u16string& text) { return platform::EncodeAnsi(platform::DecodeUtf16(text)); }

}  // namespace rename_test
