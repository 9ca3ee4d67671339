// Options of the sanitizer runtime in the sanitized builds of xthost; an
// ordinary build never calls this. (The suppression of fontconfig's
// process-long configuration comes with the snapshot code in xthost_core.)
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
