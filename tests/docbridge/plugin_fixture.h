// The fixture of the plug-in suites: the loaded plug-in, a fresh temporary folder and, where
// the suite names them, a copy of one fixture document and the path of the output to write.
// Used on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "plugin_host.h"
#include "test_support.h"

namespace docbridge_test {

class PluginFixture : public testing::Test {
 protected:
  // An empty name leaves `document` or `output` empty.
  explicit PluginFixture(std::string fixture = {}, std::string outputName = {})
      : fixture_(std::move(fixture)), outputName_(std::move(outputName)) {}

  void SetUp() override {
    ASSERT_TRUE(host.loaded());
    dir = temp.path();
    if (!fixture_.empty()) document = CopyFixture(fixture_, dir);
    if (!outputName_.empty()) output = dir / outputName_;
  }

  PluginHost host;
  TempFolder temp;
  std::filesystem::path dir, document, output;

 private:
  std::string fixture_, outputName_;
};

}  // namespace docbridge_test
