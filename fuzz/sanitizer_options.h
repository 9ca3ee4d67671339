// Included by every fuzz target, once per program.
//
// With the fuzz preset the sanitizer runtime is a shared library (see
// cmake/ProjectOptions.cmake) and libFuzzer puts libstdc++ ahead of it in
// the load order; libstdc++ replaces no allocator, so the order is harmless.
#pragma once

extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }
