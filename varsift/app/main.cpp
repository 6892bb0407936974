/*
 * The entry point; all the program's work runs in VarsiftMain.
 */
#include "program_entry.h"

int main(int argc, char** argv) { return VarsiftMain(argc, argv); }
