/*
 * Shared test helpers: copying a named fixture from TOOLS_TEST_DIR/fixtures into a folder, reading
 * and writing whole files as bytes, running a Python script and parsing its standard output as
 * JSON, and listing a zip archive's entries through Python's zipfile. RunPython writes the script
 * into its own TempFolder, which is removed when the call returns, and it passes every argument
 * single-quoted to the shell. Failures are reported through ADD_FAILURE and a null JSON value, not
 * by throwing.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace docbridge_test {

namespace {

// Wraps the text in single quotes and writes each quote inside it as '\'' (close, escaped quote,
// reopen). For example, it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted(1, '\'');
  for (char c : text) {
    if (c == '\'') {
      for (char q : {'\'', '\\', '\'', '\''}) quoted.push_back(q);
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

}  // namespace

// overwrite_existing lets the same fixture be copied into one folder more than once.
fs::path CopyFixture(const std::string& name, const fs::path& dir) {
  fs::path target = dir / name;
  fs::copy_file(fs::path(TOOLS_TEST_DIR) / "fixtures" / name, target,
                fs::copy_options::overwrite_existing);
  return target;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // trunc drops any earlier content, so the file holds exactly the given bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

nlohmann::json RunPython(const std::string& script, const std::vector<std::string>& args) {
  TempFolder dir;
  fs::path file = dir.path() / "check.py";
  WriteBytes(file, script);
  // Only standard output is read through the pipe; standard error is left to the terminal.
  std::string command = "/usr/bin/python3 " + ShellQuote(file.string());
  for (const std::string& arg : args) {
    command.push_back(' ');
    command.append(ShellQuote(arg));
  }
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return nullptr;
  }
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  int status = pclose(pipe);
  // A non-zero exit, such as a failed assert in the script, records the failure with the command
  // and its output and returns null.
  if (status != 0) {
    ADD_FAILURE() << "python failed (" << status << "): " << command << "\n" << output;
    return nullptr;
  }
  // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
  return nlohmann::json::parse(output, nullptr, false);
}

// testzip returns None only when every entry's CRC checks. Otherwise the assert exits Python with
// an error, RunPython returns null, and the result is an empty list.
std::vector<std::string> ZipEntryNames(const fs::path& archive) {
  nlohmann::json names = RunPython(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps(z.namelist()))
)",
                                   {archive.string()});
  return names.is_array() ? names.get<std::vector<std::string>>() : std::vector<std::string>{};
}

}  // namespace docbridge_test
