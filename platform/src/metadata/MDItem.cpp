// MDItem: an item remembers the path it was made for; its attributes are
// those of the file as it is when they are copied, so a file replaced in the
// meantime is seen as it is now (IccDescriptionFromFile reads a file again
// once it changed).
#include "Metadata.h"

#include <new>
#include <optional>
#include <string>

#include "files/PosixCalls.h"
#include "platform/CFRuntime.h"
#include "platform/IccProfile.h"

struct __MDItem {
    macsys::CFObject base;
    std::string path;  // UTF-8
};

const CFStringRef kMDItemProfileName = CFSTR("kMDItemProfileName");

namespace {

void FinalizeItem(macsys::CFObject* object) noexcept { delete reinterpret_cast<__MDItem*>(object); }

const macsys::CFRuntimeClass kItemClass = {"MDItem", &FinalizeItem, nullptr, nullptr};

// The path's UTF-8 bytes; false for a string that has none.
bool PathOf(CFStringRef path, std::string& out)
{
    CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(path), kCFStringEncodingUTF8) + 1;
    out.assign(static_cast<size_t>(size), '\0');
    if (!CFStringGetCString(path, out.data(), size, kCFStringEncodingUTF8))
        return false;
    out.resize(std::char_traits<char>::length(out.c_str()));
    return !out.empty();
}

CFStringRef CopyProfileName(const __MDItem& item)
{
    std::optional<std::string> name = macsys::IccDescriptionFromFile(item.path);
    if (!name)
        return nullptr;
    return CFStringCreateWithBytes(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(name->data()),
        static_cast<CFIndex>(name->size()), kCFStringEncodingUTF8, false);
}

}  // namespace

CFTypeID MDItemGetTypeID()
{
    static const CFTypeID id = macsys::RegisterCFClass(kItemClass);
    return id;
}

MDItemRef MDItemCreate(CFAllocatorRef, CFStringRef path)
{
    if (path == nullptr)
        return nullptr;
    if (!macsys::CheckCFObject(path, CFStringGetTypeID(), "MDItemCreate"))
        return nullptr;
    std::string utf8;
    macsys::files::FileStatus status;
    if (!PathOf(path, utf8) || macsys::files::sysStatPath(utf8.c_str(), &status) != 0)
        return nullptr;
    auto* item = new (std::nothrow) __MDItem{};
    if (item == nullptr)
        return nullptr;
    item->path = std::move(utf8);
    macsys::InitCFObject(item->base, MDItemGetTypeID());
    return item;
}

CFTypeRef MDItemCopyAttribute(MDItemRef item, CFStringRef name)
{
    if (!macsys::CheckCFObject(item, MDItemGetTypeID(), "MDItemCopyAttribute"))
        return nullptr;
    if (name == nullptr)
        return nullptr;
    if (CFEqual(name, kMDItemProfileName))
        return CopyProfileName(*item);
    return nullptr;
}
