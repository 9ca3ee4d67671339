// The checks of a preflight (host/Preflight.h).
#include <cmath>
#include <cstdio>

#include "host/Preflight.h"

namespace xthost::preflight {

namespace {

const std::vector<CheckInfo> kChecks = {
    {"missingPicture", Severity::error, "the picture's file is gone: nothing prints in its place"},
    {"unavailablePicture", Severity::error,
     "the picture's file cannot be reached or read, or its link is broken"},
    {"modifiedPicture", Severity::error,
     "the file changed (or moved, or changed its type) since it was placed: the layout shows "
     "and crops a picture that is no longer the one that prints"},
    {"embeddedPicture", Severity::note,
     "a pasted picture has no file: it prints at whatever resolution the paste gave"},
    {"lowResolution", Severity::error,
     "fewer pixels per inch than the press needs: the picture prints soft or jagged"},
    {"highResolution", Severity::warning,
     "more pixels per inch than any output keeps: the job is heavier for nothing"},
    {"resolutionUnknown", Severity::warning,
     "the picture's resolution could not be read, so it cannot be checked"},
    {"nonProportionalScale", Severity::warning,
     "different horizontal and vertical scales distort the picture"},
    {"colourModeForIntent", Severity::warning,
     "RGB or Lab in a print job, or CMYK in a screen job, is converted at output, with colours "
     "nobody proofed"},
    {"noColourProfile", Severity::warning,
     "without an embedded profile the conversion the intent needs has to guess the colours"},
    {"gifFormat", Severity::warning, "GIF holds at most 256 colours and no print colour space"},
    {"indexedColour", Severity::warning,
     "an indexed-colour picture holds at most 256 colours: gradients band in print"},
};

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::floor(value + 0.5));
    return text;
}

class Findings {
public:
    explicit Findings(const Profile& profile) : profile_(profile) {}
    void add(const char* check, std::string reason)
    {
        Severity severity = Severity::warning;
        for (const CheckInfo& info : kChecks)
            if (std::string_view(info.name) == check)
                severity = info.severity;
        auto setting = profile_.checks.find(check);
        if (setting != profile_.checks.end()) {
            if (!setting->second.on)
                return;
            severity = setting->second.severity;
        }
        problems_.push_back({check, severity, std::move(reason)});
    }
    std::vector<Problem> take() { return std::move(problems_); }

private:
    const Profile& profile_;
    std::vector<Problem> problems_;
};

// False when the picture's file cannot be read, so that nothing else of it
// can be checked.
bool CheckLink(const PictureWindowReading& reading, Findings& findings)
{
    std::optional<std::string> status = reading.keyword("linkStatus");
    if (!status)
        return true;
    if (*status == "missing")
        findings.add("missingPicture", "the file is missing");
    else if (*status == "unlinked")
        findings.add("unavailablePicture", "the link to the file is broken");
    else if (*status == "unavailable")
        findings.add("unavailablePicture", "the file cannot be reached or read");
    else if (*status == "modified")
        findings.add("modifiedPicture", "the file was modified since it was placed");
    else if (*status == "moved")
        findings.add("modifiedPicture", "the file was found at another place");
    else if (*status == "wrongType")
        findings.add("modifiedPicture", "the file now holds another kind of picture");
    else if (*status == "noFileOnDisk")
        findings.add("embeddedPicture", "the picture was pasted: it has no file");
    return *status != "missing" && *status != "unlinked" && *status != "unavailable";
}

void CheckResolution(const PictureWindowReading& reading, const Profile& profile,
                     Findings& findings)
{
    const PictureWindowRow* row = reading.row("resolution");
    if (row != nullptr && RowIsUnknown(row->text)) {
        findings.add("resolutionUnknown", "the window shows the resolution as \" ? \"");
        return;
    }
    std::optional<double> across = reading.number("effectiveHorizontal");
    std::optional<double> down = reading.number("effectiveVertical");
    if (!across || !down)
        return;
    ColourClass colourClass = ColourClassOf(reading.keyword("colourMode"));
    auto limits = profile.resolution.find(colourClass);
    if (limits == profile.resolution.end())
        return;
    const std::string effective =
        "effective " + Number(*across) + " \u00D7 " + Number(*down) + " ppi";
    const std::string pictures = std::string(ColourClassWords(colourClass)) + " pictures";
    // Whole pixels per inch, as the window shows them: 299.6 is 300.
    double lower = std::floor(std::min(*across, *down) + 0.5);
    double higher = std::floor(std::max(*across, *down) + 0.5);
    if (limits->second.min > 0 && lower < limits->second.min)
        findings.add("lowResolution",
                     effective + ", below " + Number(limits->second.min) + " for " + pictures);
    else if (limits->second.max > 0 && higher > limits->second.max)
        findings.add("highResolution",
                     effective + ", above " + Number(limits->second.max) + " for " + pictures);
}

void CheckScale(const PictureWindowReading& reading, const Profile& profile, Findings& findings)
{
    std::optional<double> across = reading.number("scaleHorizontal");
    std::optional<double> down = reading.number("scaleVertical");
    if (!across || !down || std::fabs(*across - *down) < profile.scaleTolerance)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "scaled %g %% across and %g %% down",
                  std::floor(*across * 10 + 0.5) / 10, std::floor(*down * 10 + 0.5) / 10);
    findings.add("nonProportionalScale", text);
}

void CheckColour(const PictureWindowReading& reading, const Profile& profile, Findings& findings)
{
    std::optional<std::string> mode = reading.keyword("colourMode");
    const bool print = profile.intent == Intent::print;
    const PictureWindowRow* row = reading.row("colourMode");
    const std::string shown = row != nullptr ? row->text : std::string();
    if (mode) {
        if (print && (*mode == "rgb" || *mode == "lab"))
            findings.add("colourModeForIntent", shown + " picture in a print job");
        else if (!print && *mode == "cmyk")
            findings.add("colourModeForIntent", shown + " picture in a screen job");
        // A print job converts RGB to the press's CMYK, a screen job CMYK
        // to the screen's RGB: either needs to know what the numbers meant.
        const bool needsProfile = print ? *mode == "rgb" : *mode == "cmyk";
        if (needsProfile && !reading.keyword("colourProfile"))
            findings.add("noColourProfile", shown + " picture without an embedded colour profile");
    }
    if (print && reading.keyword("format") == "gif")
        findings.add("gifFormat", "GIF picture in a print job");
    if (print && mode == "indexed")
        findings.add("indexedColour", "indexed-colour picture in a print job");
}

}  // namespace

const char* SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::note: return "note";
    case Severity::warning: return "warning";
    case Severity::error: return "error";
    }
    return "error";
}

std::optional<Severity> SeverityNamed(std::string_view name)
{
    for (Severity severity : {Severity::note, Severity::warning, Severity::error})
        if (name == SeverityName(severity))
            return severity;
    return std::nullopt;
}

const char* IntentName(Intent intent) { return intent == Intent::print ? "print" : "screen"; }

std::optional<Intent> IntentNamed(std::string_view name)
{
    if (name == "print")
        return Intent::print;
    if (name == "screen")
        return Intent::screen;
    return std::nullopt;
}

const char* ColourClassName(ColourClass colourClass)
{
    switch (colourClass) {
    case ColourClass::colour: return "colour";
    case ColourClass::grey: return "grey";
    case ColourClass::oneBit: return "oneBit";
    }
    return "colour";
}

const char* ColourClassWords(ColourClass colourClass)
{
    switch (colourClass) {
    case ColourClass::colour: return "colour";
    case ColourClass::grey: return "greyscale";
    case ColourClass::oneBit: return "one-bit";
    }
    return "colour";
}

ColourClass ColourClassOf(const std::optional<std::string>& mode)
{
    if (mode == "oneBit")
        return ColourClass::oneBit;
    if (mode == "grey" || mode == "duotone")
        return ColourClass::grey;
    return ColourClass::colour;
}

const std::vector<CheckInfo>& Checks() { return kChecks; }

std::vector<Problem> CheckPicture(const PictureWindowReading& reading, const Profile& profile)
{
    Findings findings(profile);
    if (!CheckLink(reading, findings))
        return findings.take();
    CheckResolution(reading, profile, findings);
    CheckScale(reading, profile, findings);
    CheckColour(reading, profile, findings);
    return findings.take();
}

}  // namespace xthost::preflight
