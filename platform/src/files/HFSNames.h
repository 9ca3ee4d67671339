// Names of items as the File Manager gives them (HFS names) and as Linux
// keeps them (POSIX names).
//
// - An HFS name is the POSIX name with ':' and '/' swapped (a POSIX ':'
//   shows as '/', as the Finder shows it), in Mac Roman when Mac Roman can
//   spell it, else as its UTF-8 bytes.
// - Reading an HFS name back can be ambiguous: the Mac Roman bytes of one
//   name may be the UTF-8 bytes of another ("Œ±" and "α" are both CE B1).
//   PosixNameCandidates lists the readings in order of preference and the
//   caller takes the first that exists (the UTF-8 reading first when the
//   bytes are UTF-8 of a name Mac Roman cannot spell, since only such a name
//   is ever carried as UTF-8).
// - A name of more than 63 bytes does not fit a Str63. Its short form is its
//   first bytes, cut at a character boundary, then '#' and 8 upper-case hex
//   digits of the FNV-1a hash of the whole HFS name, then the extension (the
//   part from the last '.', when it is at most 16 bytes and not the whole
//   name), at most 63 bytes in all. A short form resolves back by finding the
//   item of the folder whose long name has that short form.
#pragma once

#include <MacTypes.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace macsys::files {

inline constexpr size_t kStr63Max = 63;

std::string HFSNameFromPosixName(std::string_view posixName);
std::vector<std::string> PosixNameCandidates(std::string_view hfsName);

// The Str63 form of an HFS name: the name itself when it fits.
std::string ShortHFSName(std::string_view hfsName);
// Whether a name could be a short form (has the '#' and 8 hex digits).
bool CouldBeShortName(std::string_view name);

// The Unicode (UTF-16) name of a POSIX name as the Carbon calls give it.
std::u16string UnicodeNameFromPosixName(std::string_view posixName);

// Str63 / Str255 helpers.
std::string FromPascal(const unsigned char* pascal);
void ToStr63(std::string_view name, unsigned char* str63);

}  // namespace macsys::files
