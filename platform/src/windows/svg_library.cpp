#include "windows/SvgLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace macsys::svg {

namespace {

// The run-time name of librsvg 2.x (its soname).
constexpr const char* kLibraryName = "librsvg-2.so.2";

template <class Call>
bool Bind(void* library, const char* name, Call* call)
{
    *call = reinterpret_cast<Call>(dlsym(library, name));
    return *call != nullptr;
}

const Library* Open()
{
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "macsys: %s cannot be loaded (%s): SVG images are not drawn\n",
                     kLibraryName, dlerror());
        return nullptr;
    }
    // Kept for the process, like the handles made with it.
    static Library calls;
    if (!Bind(library, "rsvg_handle_new_from_file", &calls.newFromFile) ||
        !Bind(library, "rsvg_handle_new_from_data", &calls.newFromData) ||
        !Bind(library, "rsvg_handle_get_intrinsic_size_in_pixels", &calls.intrinsicSizeInPixels) ||
        !Bind(library, "rsvg_handle_render_document", &calls.renderDocument)) {
        std::fprintf(stderr,
                     "macsys: %s lacks a call Icon Services makes: SVG images are not drawn\n",
                     kLibraryName);
        return nullptr;
    }
    return &calls;
}

}  // namespace

const Library* Load()
{
    static std::once_flag once;
    static const Library* library = nullptr;
    std::call_once(once, [] { library = Open(); });
    return library;
}

}  // namespace macsys::svg
