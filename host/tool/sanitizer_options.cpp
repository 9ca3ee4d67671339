// Options of the sanitizer runtime in the sanitized builds of xthost; an
// ordinary build never calls this. The host library suppresses the leak
// reports of fontconfig's configuration (see snapshot_png.cpp); xthost's
// output should not end in the statistics of that suppression.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
