// Compiled into every program that links camlink_gphoto2, in sanitizer builds only.
//
// libgphoto2 loads its camera drivers to read their abilities and unloads them again; some of
// them bring libjpeg, whose thread-local block goes with it. GCC 12's LeakSanitizer still
// walks that block at exit and crashes ("Tracer caught signal 11"). Not taking thread-local
// storage as a root of reachable memory avoids that; it can only report more leaks, never hide one.
extern "C" const char* __lsan_default_options() { return "use_tls=0:print_suppressions=0"; }

// Two kinds of blocks then look lost that are not ours: the per-thread blocks of GLib (loaded
// with Qt in a windowed program), and what the drivers' initialisers allocate while libltdl
// loads them, last referred to from the drivers' own data, which goes when they are unloaded.
// Telling the latter by its loader frame needs the full unwinder, as the drivers' code is gone
// by the time the leak check runs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:libltdl.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
