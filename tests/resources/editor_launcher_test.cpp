/*
 * Tests the launcher's three steps. It reads its own arguments into a line and a file, fills an
 * editor's command template into separate argument words, and picks the first editor from the
 * settings whose program lies in a given search folder.
 */
#include "editor_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace {

using Words = std::vector<std::string>;

// A valid call is an optional -n with digits followed by exactly one file, and an empty first word
// counts as no line. A -n without digits, a line with no file, no words at all, or two plain words
// are all refused.
TEST(EditorLauncher, ParsesTheArgumentForms) {
    const struct {
        Words arguments;
        bool valid;
        int line;
        std::string file;
    } cases[] = {
        {{"-n12", "/v/a b.txt"}, true, 12, "/v/a b.txt"},
        {{"/v/a.txt"}, true, 0, "/v/a.txt"},
        {{"", "/v/a.txt"}, true, 0, "/v/a.txt"},  // the empty word of "editor"  "path"
        {{"-n", "/v/a.txt"}, false, 0, ""},
        {{"-nx", "/v/a.txt"}, false, 0, ""},
        {{"-n3"}, false, 0, ""},
        {{}, false, 0, ""},
        {{"a", "b"}, false, 0, ""},
    };
    for (const auto& c : cases) {
        LaunchRequest r = ParseLauncherArguments(c.arguments);
        EXPECT_EQ(r.valid, c.valid) << (c.arguments.empty() ? "" : c.arguments[0]);
        if (r.valid) {
            EXPECT_EQ(r.line, c.line);
            EXPECT_EQ(r.file, c.file);
        }
    }
}

TEST(EditorLauncher, BuildsEditorArgumentsWithoutAShell) {
    const EditorCommand kate{"kate --line {line} {file}", "kate {file}"};
    const EditorCommand code{"code --goto {file}:{line}", "code {file}"};
    // The semicolon and space in the file stay inside one word, since the words go to the editor
    // without passing through a shell.
    LaunchRequest withLine{7, "/v/x; rm -rf y.txt", true};
    LaunchRequest noLine{0, "/v/x.txt", true};
    EXPECT_EQ(BuildEditorArguments(kate, withLine), (Words{"kate", "--line", "7", "/v/x; rm -rf y.txt"}));
    EXPECT_EQ(BuildEditorArguments(kate, noLine), (Words{"kate", "/v/x.txt"}));
    // Placeholders are also filled in the middle of a word, so {file}:{line} becomes a single word
    // ending in :7.
    EXPECT_EQ(BuildEditorArguments(code, withLine), (Words{"code", "--goto", "/v/x; rm -rf y.txt:7"}));
}

TEST(EditorLauncher, ChoosesTheFirstEditorOnThePath) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "bin");
    const auto fake = dir.path() / "bin/geany";
    std::ofstream(fake) << "#!/bin/sh\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const std::string settings =
        R"(<editors><editor with-line="gedit +{line} {file}" without-line="gedit {file}"/>
           <editor with-line="geany +{line} {file}" without-line="geany {file}"/></editors>)";
    auto editors = ParseEditorSettings(settings);
    ASSERT_EQ(editors.size(), 2u);
    LaunchRequest request{5, "/v/a.txt", true};
    // Only geany exists in the bin folder, so the second entry wins and its first word becomes the
    // full path found there; with no editor found the result is empty.
    EXPECT_EQ(ChooseEditor(editors, request, (dir.path() / "bin").string()), (Words{fake.string(), "+5", "/v/a.txt"}));
    EXPECT_TRUE(ChooseEditor(editors, request, (dir.path() / "empty").string()).empty());
}

}  // namespace
