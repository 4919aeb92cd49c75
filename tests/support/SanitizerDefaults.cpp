// Built into every test program. Without a sanitizer these definitions are never called.

// Leaks inside system libraries that we do not own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
