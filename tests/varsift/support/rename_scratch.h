// Helpers of the rename, remarks and settings tests: a unique scratch folder per test and
// whole-file reads and writes.
#pragma once

#include <cstdint>
#include <string>

namespace rename_test {

// A fresh folder under the test temp folder, removed with its content at destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // path() joined with a relative name.
    std::wstring operator/(const std::wstring& name) const;

private:
    std::wstring path_;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);  // empty when missing
// The write time of a file, and setting it to a fixed moment in the past.
std::int64_t WriteTimeOf(const std::wstring& path);
void BackdateFile(const std::wstring& path);
// The wide text in the ANSI code page (CP936).
std::string Gbk(const std::wstring& text);

}  // namespace rename_test
