// Choosing the container reader by the file's leading bytes, and reading a
// profile's description with lcms2.
#include "platform/IccProfile.h"
#include "platform/PosixFiles.h"

#include <cstring>
#include <lcms2.h>
#include <memory>

#include "desktop/file_stamps.h"

#include "metadata/DescriptionTag.h"
#include "metadata/EmbeddedProfile.h"

namespace macsys {
namespace icc {

std::optional<ProfileBytes> FindEmbeddedProfile(ByteSource& src)
{
    uint8_t magic[4] = {};
    if (!src.Read(0, 4, magic))
        return std::nullopt;  // nothing shorter holds a profile
    if (std::memcmp(magic, "II*\0", 4) == 0 || std::memcmp(magic, "MM\0*", 4) == 0 ||
        std::memcmp(magic, "II+\0", 4) == 0 || std::memcmp(magic, "MM\0+", 4) == 0)
        return FindTiffProfile(src);  // classic TIFF or BigTIFF
    if (magic[0] == 0xFF && magic[1] == 0xD8)
        return FindJpegProfile(src);
    if (std::memcmp(magic, "\x89PNG", 4) == 0)
        return FindPngProfile(src);
    if (std::memcmp(magic, "8BPS", 4) == 0)
        return FindPsdProfile(src);
    if (std::memcmp(magic, "%!PS", 4) == 0 || std::memcmp(magic, "\xC5\xD0\xD3\xC6", 4) == 0)
        return FindEpsProfile(src);
    return std::nullopt;
}

namespace {

void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

struct ContextDeleter {
    void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

}  // namespace
}  // namespace icc

std::optional<std::string> IccProfileDescription(const uint8_t* profile, size_t size)
{
    if (profile == nullptr || size == 0 || size > icc::kMaxProfileSize)
        return std::nullopt;
    // A context of our own keeps the silenced error handler away from every
    // other user of lcms2 in the process (cairo, the host).
    std::unique_ptr<_cmsContext_struct, icc::ContextDeleter> context(
        cmsCreateContext(nullptr, nullptr));
    if (!context)
        return std::nullopt;
    cmsSetLogErrorHandlerTHR(context.get(), icc::IgnoreLcmsError);
    std::unique_ptr<void, icc::ProfileCloser> handle(
        cmsOpenProfileFromMemTHR(context.get(), profile, static_cast<cmsUInt32Number>(size)));
    if (!handle)
        return std::nullopt;

    // lcms2 has checked the header and the tag directory; the description's
    // bytes come through it too (following a tag that shares another's data).
    cmsUInt32Number tagSize = cmsReadRawTag(handle.get(), cmsSigProfileDescriptionTag, nullptr, 0);
    if (tagSize == 0)
        return std::nullopt;
    std::vector<uint8_t> tag(tagSize);
    if (cmsReadRawTag(handle.get(), cmsSigProfileDescriptionTag, tag.data(), tagSize) != tagSize)
        return std::nullopt;
    return icc::DecodeDescriptionTag(tag.data(), tag.size());
}

std::optional<std::vector<uint8_t>> EmbeddedIccProfile(const uint8_t* file, size_t size)
{
    if (file == nullptr)
        return std::nullopt;
    icc::MemorySource src(file, size);
    return icc::FindEmbeddedProfile(src);
}

std::optional<std::vector<uint8_t>> EmbeddedIccProfileOfFile(const std::string& path)
{
    // A small file read already in this look is searched in memory.
    if (std::shared_ptr<const std::string> bytes = SmallFileInLook(path)) {
        icc::MemorySource src(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        return icc::FindEmbeddedProfile(src);
    }
    icc::FileSource src(path);
    if (!src.Ok())
        return std::nullopt;
    return icc::FindEmbeddedProfile(src);
}

namespace {

std::optional<std::string> DescriptionOf(const std::optional<std::vector<uint8_t>>& profile)
{
    if (!profile)
        return std::nullopt;
    return IccProfileDescription(profile->data(), profile->size());
}

}  // namespace

std::optional<std::string> IccDescriptionFromBytes(const uint8_t* file, size_t size)
{
    return DescriptionOf(EmbeddedIccProfile(file, size));
}

namespace {

// The descriptions of the last files asked about: the picture window asks
// for its picture's on every showing. A file is read again once its
// identity, size or times changed.
KeptReadings<std::optional<std::string>> gKeptDescriptions(16, FileStamps::Check::stats);

}  // namespace

std::optional<std::string> IccDescriptionFromFile(const std::string& path)
{
    return gKeptDescriptions.Get(path, [&](FileStamps* stamps) {
        stamps->Add(path);
        return DescriptionOf(EmbeddedIccProfileOfFile(path));
    });
}

size_t IccProfileFileReadCount() { return gKeptDescriptions.Reads(); }

}  // namespace macsys
