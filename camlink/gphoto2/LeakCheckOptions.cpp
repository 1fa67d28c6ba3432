// Compiled into every program that links camlink_gphoto2, in sanitizer builds only.
//
// libgphoto2 loads its camera drivers to read their abilities and unloads them again; some of
// them bring libjpeg, whose thread-local block goes with it. GCC 12's LeakSanitizer still
// walks that block at exit and crashes ("Tracer caught signal 11"). Not taking thread-local
// storage as a root of reachable memory avoids that; it can only report more leaks, never hide one.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
