// Preflight of the pictures of a document: the checks that xthost report
// applies to what the picture window shows of each picture, and the
// profile that holds their thresholds and severities (docs/report.md names
// every check, its default and its reason).
//
// The checks read only a PictureWindowReading: what the window showed and
// the values behind its rows. The profile is plain data; ReadProfile fills
// it from a small JSON file.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/PictureWindowReading.h"

namespace xthost::preflight {

// In rising order, so severities compare.
enum class Severity { note, warning, error };
const char* SeverityName(Severity severity);
std::optional<Severity> SeverityNamed(std::string_view name);

// What the job is for: print wants CMYK or grey, screen wants RGB.
enum class Intent { print, screen };
const char* IntentName(Intent intent);
std::optional<Intent> IntentNamed(std::string_view name);

// The classes of pictures whose resolution is held to thresholds of their
// own: a one-bit picture needs far more pixels than a continuous-tone one.
enum class ColourClass { colour, grey, oneBit };
inline constexpr std::array<ColourClass, 3> kColourClasses = {
    ColourClass::colour, ColourClass::grey, ColourClass::oneBit};
const char* ColourClassName(ColourClass colourClass);   // "colour", "grey", "oneBit"
const char* ColourClassWords(ColourClass colourClass);  // "colour", "greyscale", "one-bit"

// Effective resolution in pixels per inch: below `min` the picture prints
// soft or jagged, above `max` it only makes the job heavier.
struct ResolutionLimits {
    double min = 0;
    double max = 0;
};

// A check's stable name and its severity in a profile; `off` leaves it out.
struct CheckSetting {
    bool on = true;
    Severity severity = Severity::warning;
};

struct Profile {
    Intent intent = Intent::print;
    std::map<ColourClass, ResolutionLimits> resolution;
    // Scales that differ by less than this many percentage points count as
    // proportional (a scale is kept in 16.16, so 100 % may read 99.998 %).
    double scaleTolerance = 0.01;
    std::map<std::string, CheckSetting, std::less<>> checks;
    Severity failOn = Severity::error;
};

// The checks, in the order a report lists their problems.
struct CheckInfo {
    const char* name;
    Severity severity;   // the default
    const char* reason;  // why it matters, for the help and the docs
};
const std::vector<CheckInfo>& Checks();

// The profile of a print shop (docs/report.md says where each number
// comes from).
Profile DefaultProfile();

// Reads the profile file at `path` over `profile`: what the file names
// replaces what `profile` held. False with `error` (naming the file, the
// place and the fault) when the file cannot be read or breaks a rule;
// `profile` is then unchanged.
bool ReadProfile(const std::filesystem::path& path, Profile* profile, std::string* error);
// The same over a file's text; `fileName` names it in errors.
bool ParseProfile(std::string_view text, const std::string& fileName, Profile* profile,
                  std::string* error);

struct Problem {
    std::string check;
    Severity severity = Severity::warning;
    std::string reason;  // one line, with the numbers
};

// The problems of one picture, in the order of Checks().
std::vector<Problem> CheckPicture(const PictureWindowReading& reading, const Profile& profile);

// The class whose thresholds hold for a picture of colour mode `mode` (a
// keyword of the values; colour when it is not known).
ColourClass ColourClassOf(const std::optional<std::string>& mode);

}  // namespace xthost::preflight
