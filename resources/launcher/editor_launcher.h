// The editor launcher the tools carry: it takes "-n<line>" and a file path and opens the file
// at that line in a text editor found on the machine, else with the desktop's program.
#pragma once

#include <string>
#include <vector>

struct EditorCommand {
    std::string withLine;     // words with {file} and {line}
    std::string withoutLine;  // words with {file}
};

struct LaunchRequest {
    int line = 0;  // 0: no line
    std::string file;
    bool valid = false;
};

// "-n12 path", "path"; anything else is not valid.
LaunchRequest ParseLauncherArguments(const std::vector<std::string>& arguments);
// The editors listed in a settings text (the with-line and without-line attributes).
std::vector<EditorCommand> ParseEditorSettings(const std::string& text);
// The argument vector for one editor (argv[0] is the program name).
std::vector<std::string> BuildEditorArguments(const EditorCommand& editor, const LaunchRequest& request);
// The first editor whose program is on PATH (searchPath: a PATH-like list); empty when none.
std::vector<std::string> ChooseEditor(const std::vector<EditorCommand>& editors, const LaunchRequest& request,
                                      const std::string& searchPath);
