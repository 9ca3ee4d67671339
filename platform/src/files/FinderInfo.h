// Finder information of POSIX files: kept in an extended attribute where the
// file system allows it, else derived from the file's kind.
//
// The attribute "user.macsys.FinderInfo" holds 32 bytes: FInfo then FXInfo,
// every field big-endian, as the Finder info of an HFS catalog record.
//
// Derived type, first match: a picture told by its first bytes (TIFF 'TIFF',
// EPS 'EPSF' (text or DOS binary header), JPEG 'JPEG', Photoshop '8BPS', PNG
// 'PNGf', GIF 'GIFf'); 'APPL' for a desktop entry (".desktop") or an
// executable program (ELF or "#!" script with an execute bit; the bit alone
// is not enough, as on mounts where every file has it); a picture told by
// its extension; else '????'. The derived creator is '????'. Names starting
// with '.' get kIsInvisible, as the Finder hides them.
#pragma once

#include <Files.h>

#include "files/PosixCalls.h"

#include <string>

namespace macsys::files {

OSErr FinderInfoOf(const std::string& path, const FileStatus& status, FInfo* info,
                   FXInfo* extended);
OSErr StoreFinderInfo(const std::string& path, const FInfo& info);

// The usual extension of the files of a derived type ("tif" for 'TIFF'),
// empty for a type that no extension tells.
std::string ExtensionOfFileType(OSType type);

// The derived type of a file from its first bytes and its name.
OSType DerivedFileType(const unsigned char* head, size_t length, const std::string& name,
                       bool executable);

}  // namespace macsys::files
