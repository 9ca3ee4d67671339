// The format readers behind ImportPictureFile. Each fills the format's part
// of an ImportedPicture (pixel size, resolution, colour space, one-bit flag,
// EPS record; the caller derives the bounds) or answers false with the fault
// in `error`.
#pragma once

#include <filesystem>
#include <string>

#include "document/import/FileBytes.h"
#include "host/PictureImport.h"

namespace xthost::import {

bool ReadTIFF(const FileBytes& file, ImportedPicture* picture, std::string* error);
bool ReadJPEG(const FileBytes& file, ImportedPicture* picture, std::string* error);
bool ReadPNG(const FileBytes& file, ImportedPicture* picture, std::string* error);
bool ReadPhotoshop(const FileBytes& file, ImportedPicture* picture, std::string* error);
bool ReadEPS(const FileBytes& file, ImportedPicture* picture, std::string* error);
bool ReadGIF(const FileBytes& file, ImportedPicture* picture, std::string* error);
bool ReadPICT(const FileBytes& file, ImportedPicture* picture, std::string* error);

// Where a PICT file's picture starts: 512 after the file's header, or 0 for
// one written without it; nullopt when `head` holds no PICT.
std::optional<std::size_t> PICTStart(std::span<const unsigned char> head);

}  // namespace xthost::import
