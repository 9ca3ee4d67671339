// Any bytes as a picture file, through the profile lookup the plug-in makes:
// the file's URL, its POSIX path, the Metadata item and its profile name,
// taken as a Pascal string. Every Core Foundation object is released again.
#include <cstdint>

#include <CoreFoundation.h>
#include <Metadata.h>
#include <platform/CFRuntime.h>

#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FSRef file = zpfuzz::InputAsFile(data, size);
    const std::size_t objects = macsys::LiveCFObjectCount();
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &file);
    CFStringRef path = url ? CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle) : nullptr;
    MDItemRef item = path ? MDItemCreate(kCFAllocatorDefault, path) : nullptr;
    CFTypeRef name = item ? MDItemCopyAttribute(item, kMDItemProfileName) : nullptr;
    if (name != nullptr && CFGetTypeID(name) == CFStringGetTypeID()) {
        Str255 text;
        (void)CFStringGetPascalString(static_cast<CFStringRef>(name), text, sizeof text,
                                      kCFStringEncodingMacRoman);
    }
    for (CFTypeRef object : {name, CFTypeRef(item), CFTypeRef(path), CFTypeRef(url)})
        if (object != nullptr)
            CFRelease(object);
    if (url == nullptr || path == nullptr || item == nullptr ||
        macsys::LiveCFObjectCount() != objects)
        __builtin_trap();
    return 0;
}
