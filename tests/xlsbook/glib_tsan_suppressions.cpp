// GLib guards its allocator caches and type tables with futex-based locks that ThreadSanitizer
// cannot see, so accesses inside GLib, GObject and libgsf from separate threads look like races.
// Our own code stays checked: only reports from inside those libraries are suppressed.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libgobject-2.0.so.0\n"
         "called_from_lib:libgsf-1.so.114\n"
         "race:libglib-2.0.so.0\n"
         "race:libgobject-2.0.so.0\n"
         "race:libgsf-1.so.114\n";
}
