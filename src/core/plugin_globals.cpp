// The definitions of the plug-in's globals, from the one list of them.
#include "PluginGlobals.h"

#include "XTGroups.h"
#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"

#define ZP_DEFINE_GLOBAL(name) decltype(name) name{};
ZP_FOR_EACH_PLUGIN_GLOBAL(ZP_DEFINE_GLOBAL)
#undef ZP_DEFINE_GLOBAL
#define ZP_DEFINE_GROUP_COPY(handle, type, id) type ZP_GROUP_COPY(handle){};
ZP_FOR_EACH_GROUP_COPY(ZP_DEFINE_GROUP_COPY)
#undef ZP_DEFINE_GROUP_COPY

namespace {

template <class T>
void ResetToZero(T& value)
{
    value = T{};
}
// Arrays cannot be assigned whole, so this overload clears them element by element.
template <class T, size_t N>
void ResetToZero(T (&values)[N])
{
    for (T& value : values)
        value = T{};
}

}  // namespace

void ResetPluginGlobals()
{
#define ZP_RESET_GLOBAL(name) ResetToZero(name);
    ZP_FOR_EACH_PLUGIN_GLOBAL(ZP_RESET_GLOBAL)
#undef ZP_RESET_GLOBAL
#define ZP_RESET_GROUP_COPY(handle, type, id) ResetToZero(ZP_GROUP_COPY(handle));
    ZP_FOR_EACH_GROUP_COPY(ZP_RESET_GROUP_COPY)
#undef ZP_RESET_GROUP_COPY
    xtcoreptr = nullptr;
    xtsetupptr = nullptr;
#define XT_RESET_HANDLE(name, id) name##_funchndl = nullptr;
    XT_FOR_EACH_LAYER_GROUP(XT_RESET_HANDLE)
#undef XT_RESET_HANDLE
#define XT_RESET_NAMED(handle, type, id) handle = nullptr;
    XT_FOR_EACH_NAMED_GROUP(XT_RESET_NAMED)
#undef XT_RESET_NAMED
}
