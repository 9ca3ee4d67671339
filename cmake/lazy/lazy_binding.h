/* A shared library whose functions are called through stubs that load it
 * at the first call (cmake/LazyLibraries.cmake writes the stubs). */
#pragma once

#include <stddef.h>

struct zp_lazy_library {
    const char* soname; /* the name dlopen is given: the library's own */
    const char* names;  /* the functions, each ended by a NUL */
    void** table;       /* their addresses, in the stubs' order */
    size_t count;
};

/* Loads the library and fills its table, once; concurrent first calls wait
 * for the one that loads it. */
__attribute__((visibility("hidden"))) void zp_lazy_bind(struct zp_lazy_library* library);
