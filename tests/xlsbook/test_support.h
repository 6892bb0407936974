// Helpers of the xlsbook tests: fixture paths, temporary folders (TempFolder), and the
// independent checker that re-reads rewritten workbooks with xlrd.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "../support/temp_folder.h"
#include "platform/utf8.h"

namespace xlsbook::testing_support {

// TOOLS_TEST_DIR is a macro; an empty name yields the fixtures folder itself.
inline std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(TOOLS_TEST_DIR) / "fixtures" / name;
}

// Paths are handed to Book as UTF-16.
inline std::u16string U16(const std::filesystem::path& path) { return path.u16string(); }

// The one temporary-folder helper of the suites; "temp / name" gives a native path.
using ::TempFolder;

// One edit: the sheet index, the cell and its new text; CheckRewrite writes each as a JSON array.
struct CellChange {
  int sheet;
  int row;
  int column;
  std::u16string text;
};

inline std::string Utf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate with any unit after it is joined with that unit into one code point; a
    // final unpaired one is encoded alone.
    if (platform::utf8::IsHighSurrogate(c) && i + 1 < text.size())
      c = platform::utf8::JoinSurrogates(c, text[++i]);
    platform::utf8::AppendUtf8(out, c);
  }
  return out;
}

// Quotes the UTF-8 text for JSON, escaping only quotes and backslashes; all other bytes pass
// unchanged.
inline std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (char c : Utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Runs check_rewrite.py; returns its report, empty when the rewrite is sound.
inline std::string CheckRewrite(const std::filesystem::path& original,
                                const std::filesystem::path& rewritten,
                                const std::vector<CellChange>& changes, const TempFolder& temp) {
  // The changes are written as [[sheet,row,column,"text"],...], for example [[0,1,1,"倚天剑"]].
  const auto changesFile = temp / "changes.json";
  {
    std::ofstream out(changesFile);
    out << "[";
    for (size_t i = 0; i < changes.size(); ++i) {
      const auto& c = changes[i];
      out << (i ? "," : "") << "[" << c.sheet << "," << c.row << "," << c.column << ","
          << JsonString(c.text) << "]";
    }
    out << "]";
  }
  const auto report = temp / "report.txt";
  // Each path is wrapped in single quotes for the shell, and stdout and stderr both go to the
  // report.
  const std::string command = "/usr/bin/python3 '" + std::string(TOOLS_TEST_DIR) +
                              "/check_rewrite.py' '" + original.string() + "' '" +
                              rewritten.string() + "' '" + changesFile.string() + "' > '" +
                              report.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  // A zero status means the rewrite checked out, and the report is dropped.
  if (status == 0) return {};
  return "checker status " + std::to_string(status) + ":\n" + text.str();
}

}  // namespace xlsbook::testing_support
