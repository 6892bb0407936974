// Races that ThreadSanitizer reports inside third-party libraries it cannot see into. Linked
// into every concurrency suite; our own code stays checked.
//
// GLib guards its allocator caches and type tables with futex-based locks that the sanitizer
// cannot see, so accesses inside GLib, GObject and libgsf from separate threads look like races.
// Boost.Regex hands the matcher's backtracking blocks from thread to thread through a cache in
// its (uninstrumented) shared library; each block is used by one match at a time.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libgsf-1.so.114\n"
           "race:libglib-2.0.so.0\n"
           "race:libgobject-2.0.so.0\n"
           "race:libgsf-1.so.114\n"
           "race:boost::re_detail_*::save_state_init\n"
           "race:boost::re_detail_*::perl_matcher*\n";
}
