/*
 * Hands argc and argv to TextswapMain and returns its exit code.
 */
#include "program_entry.h"

int main(int argc, char** argv) { return TextswapMain(argc, argv); }
