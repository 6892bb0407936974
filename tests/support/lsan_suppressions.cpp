// Leaks that LeakSanitizer reports inside the C library, which our code cannot free. Linked into
// every suite; what our own code allocates stays checked.
//
// setlocale keeps the locale search path it split out of LOCPATH for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
