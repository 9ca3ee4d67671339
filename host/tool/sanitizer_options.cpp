// Options of the sanitizer runtime in the sanitized builds of xthost; an
// ordinary build never calls this.
//
// fontconfig keeps the font configuration that cairo loads for the first
// text of a PNG snapshot until the process ends, and frees it in no
// function a program may call while cairo may still use it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
