// The start of textswap: application object, resources, main window, message loop, end.
// Called once, on the thread that becomes the UI thread.
#pragma once

#include <string>

// Runs the program and returns its exit code (0). programFolder replaces the running
// program's folder (tests use it); argc and argv are the process's arguments: everything
// after the program name is ignored.
int TextswapMain(int argc, char** argv, const std::wstring& programFolder = {});
