// Helpers of the rename, remarks and settings tests (the scratch folder is the engine
// tests' ScratchFolder of recording_matcher.h).
#pragma once

#include <cstdint>
#include <string>

namespace rename_test {

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);  // empty when missing
std::string ReadBytes(const std::u16string& path);
// The write time of a file, and setting it to a fixed moment in the past.
std::int64_t WriteTimeOf(const std::wstring& path);
void BackdateFile(const std::wstring& path);
// Text in the ANSI code page (CP936).
std::string Gbk(const std::u16string& text);

}  // namespace rename_test
