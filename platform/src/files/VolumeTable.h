// The process-wide table of volumes: one for each mounted folder of
// /proc/self/mountinfo.
//
// - The root mount "/" is the volume named kRootVolumeName, reference number
//   -100. Every other mount is named after the last component of its mount
//   point (as an HFS name); a name already taken gets " 2", " 3", ... in the
//   order of the mount points' paths. Mounts of single files are left out.
// - Reference numbers are negative, as on Mac OS, and derived from the mount
//   point's path, so that another process with the same mounts gives the
//   same numbers (FSSpecs are stored in files).
// - The table is read again when it is more than a few seconds old, and when
//   a name or number is not found in it.
//
// What it does not do: follow a volume that is unmounted and mounted
// elsewhere, or keep numbers stable when two mount points' numbers collide
// and the set of mounts changes.
#pragma once

#include <MacTypes.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace macsys::files {

inline constexpr char kRootVolumeName[] = "Computer";
inline constexpr SInt16 kRootVRefNum = -100;

struct Volume {
    SInt16 vRefNum = 0;
    std::string mountPoint;  // absolute, canonical; "/" for the root
    std::string name;        // HFS name
};

// The volume holding a canonical absolute path (the deepest mount point that
// contains it).
Volume VolumeOfPath(const std::string& canonicalPath);
std::optional<Volume> VolumeByRefNum(SInt16 vRefNum);
// Volume names are compared as the Finder does for ASCII letters: ignoring case.
std::optional<Volume> VolumeByName(std::string_view hfsName);
std::vector<Volume> AllVolumes();

}  // namespace macsys::files
