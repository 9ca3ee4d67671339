// HFS paths and FSSpecs for POSIX files (Linux-only helpers).
//
// Volumes. Each mounted folder is a volume. The root mount "/" is the volume
// named "Computer" (RootVolumeName()); another mount is named after the last
// component of its mount point ("/media/ann/USB STICK" is "USB STICK"), with
// " 2", " 3", ... added when that name is taken. Volume names are matched
// ignoring ASCII case.
//
// HFS paths. "Volume:dir:file"; a folder or volume has a trailing colon
// ("Computer:home:ann:", "Computer:"). Inside a name ':' and '/' are swapped:
// the POSIX file "a:b" is "a/b" in an HFS path and FSSpec, as the Finder
// shows it. Names are Mac Roman where Mac Roman can spell them; a name it
// cannot spell (Greek, CJK, ...) is carried as its UTF-8 bytes. Reading a
// name back tries the UTF-8 reading first for bytes that are the UTF-8 of a
// name Mac Roman cannot spell, then the Mac Roman reading, and takes the
// first that names an existing item.
//
// FSSpecs. (volume, parent directory id, Str63 name), as on Mac OS: a file
// or folder is named in its parent folder; a volume is (vRefNum, fsRtParID,
// its name); a volume's root folder has id fsRtDirID. Directory ids of other
// folders are derived from what the file system keeps for them (the inode
// number, where the file system keeps it for a folder's life) or else from
// their paths, and recorded (see macsys::SetDirectoryIdFile), so an FSSpec
// stored by one process names the same folder in the next, and still does
// when the record is lost: the folder is then looked for by its id. A folder
// that is removed loses its id.
//
// Long names. A name of more than 63 bytes gets a short Str63 form: its
// first bytes (cut at a character boundary), '#', 8 upper-case hex digits
// of the FNV-1a hash of the whole HFS name, and its extension (the part from
// the last '.', when at most 16 bytes), at most 63 bytes in all; for
// example a 70-character "...long name.tif" becomes "...long n#1A2B3C4D.tif".
// The short form resolves back to the item whose long name has it. HFS paths
// carry whole names and are never shortened.
#pragma once

#include <Files.h>

#include <string>
#include <string_view>

namespace macsys {

std::string RootVolumeName();

// The HFS path of an existing item (trailing colon for a folder or volume);
// fnfErr when it does not exist.
OSErr HFSPathFromPosixPath(const std::string& posixPath, std::string* hfsPath);
OSErr HFSPathFromFSRef(const FSRef& ref, std::string* hfsPath);

// The POSIX path of a full HFS path: noErr; fnfErr with *posixPath set when
// only the last item is missing; nsvErr (no such volume), dirNFErr (a folder
// on the way is missing, or a trailing colon names a file), bdNamErr.
OSErr PosixPathFromHFSPath(std::string_view hfsPath, std::string* posixPath);

// The FSSpec of a full HFS path (the host's XTFSMakeFSSpecEX(0, 0, path,
// &spec)); results as FSMakeFSSpec: fnfErr with *spec filled in when only
// the item itself is missing.
OSErr FSSpecFromHFSPath(const char* hfsPath, FSSpec* spec);

// FSSpec <-> POSIX path. FSSpecFromPosixPath gives fnfErr with *spec filled
// in when only the item itself is missing.
OSErr FSSpecFromPosixPath(const std::string& posixPath, FSSpec* spec);
OSErr PosixPathFromFSSpec(const FSSpec& spec, std::string* posixPath);

// The HFS name of a POSIX name, and its Str63 form.
std::string HFSNameFromPosixName(std::string_view posixName);
std::string ShortHFSName(std::string_view hfsName);

}  // namespace macsys
