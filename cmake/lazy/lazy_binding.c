/* The first call of a function of a library loaded at its first use: loads
 * the library and fills the stubs' table with its functions' addresses, so
 * every later call of the stub jumps straight to the function. A library
 * that cannot be loaded, or lacks a function, stops the program with a
 * message naming it: a stub never returns without having made its call. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lazy_binding.h"

static pthread_mutex_t zp_lazy_mutex = PTHREAD_MUTEX_INITIALIZER;

static void zp_lazy_fail(const char* soname, const char* what)
{
    fprintf(stderr, "xthost: cannot load %s: %s\n", soname, what != NULL ? what : "unknown error");
    abort();
}

void zp_lazy_bind(struct zp_lazy_library* library)
{
    pthread_mutex_lock(&zp_lazy_mutex);
    if (__atomic_load_n(&library->table[0], __ATOMIC_ACQUIRE) == NULL) {
        /* Local: the library's symbols stay out of the program's own
         * scope, as when the program named it, only its stubs see them. */
        void* handle = dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
        if (handle == NULL)
            zp_lazy_fail(library->soname, dlerror());
        const char* name = library->names;
        void* first = NULL;
        /* The first entry last: a filled first entry means all are filled. */
        for (size_t i = 0; i < library->count; ++i, name += strlen(name) + 1) {
            void* address = dlsym(handle, name);
            if (address == NULL)
                zp_lazy_fail(library->soname, dlerror());
            if (i == 0)
                first = address;
            else
                __atomic_store_n(&library->table[i], address, __ATOMIC_RELEASE);
        }
        __atomic_store_n(&library->table[0], first, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&zp_lazy_mutex);
}
