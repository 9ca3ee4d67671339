/*
 * Reads a whole regular file into memory and, for key files, has GLib parse those bytes, so that
 * GLib does not open the path itself.
 */
#include "desktop/key_files.h"

#include "metadata/ByteSource.h"

namespace macsys {

std::optional<std::string> RegularFileText(const std::string& path)
{
    icc::FileSource source(path);
    if (!source.Ok())
        return std::nullopt;
    std::string text(static_cast<size_t>(source.Size()), '\0');
    // A failed read gives nullopt, not a partly filled text.
    if (!source.Read(0, text.size(), reinterpret_cast<uint8_t*>(text.data())))
        return std::nullopt;
    return text;
}

bool LoadKeyFile(GKeyFile* file, const std::string& path)
{
    const std::optional<std::string> text = RegularFileText(path);
    return text &&
           g_key_file_load_from_data(file, text->data(), text->size(), G_KEY_FILE_NONE, nullptr);
}

}  // namespace macsys
