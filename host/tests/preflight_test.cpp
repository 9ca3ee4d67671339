// The checks of a picture report and their profile: each resolution limit
// just below, at and above its threshold, per axis and per colour class;
// the other checks by the values that trigger them; the profile file and
// its faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Preflight.h"
#include "support/TempDir.h"

namespace {

using namespace xthost::preflight;
using xthost::PictureValue;
using xthost::PictureWindowReading;

// A reading of the window as the checks see it: the rows that the checks
// read, and the values.
struct Picture {
    std::string mode = "cmyk";
    double effectiveH = 300, effectiveV = 300;
    double scaleH = 100, scaleV = 100;
    std::string link = "ok";
    std::string format = "tiff";
    std::string profile;  // empty: none
    std::string resolutionRow = "300 dpi (Effective: 300 dpi)";
};

PictureWindowReading Reading(const Picture& picture)
{
    PictureWindowReading reading;
    reading.rows = {{"colourMode", "Colour mode", picture.mode, true},
                    {"resolution", "Resolution", picture.resolutionRow, true}};
    auto text = [](const char* key, const std::string& value) {
        PictureValue v{key, {}};
        if (!value.empty())
            v.value = value;
        return v;
    };
    reading.values = {text("colourMode", picture.mode),
                      text("format", picture.format),
                      text("linkStatus", picture.link),
                      text("colourProfile", picture.profile),
                      {"effectiveHorizontal", picture.effectiveH},
                      {"effectiveVertical", picture.effectiveV},
                      {"scaleHorizontal", picture.scaleH},
                      {"scaleVertical", picture.scaleV}};
    return reading;
}

std::vector<std::string> Names(const std::vector<Problem>& problems)
{
    std::vector<std::string> names;
    for (const Problem& problem : problems)
        names.push_back(problem.check);
    return names;
}

struct LimitCase {
    const char* mode;  // the colour mode keyword
    double min, max;   // the default limits of its class
    const char* words;
};

TEST(PreflightTest, ResolutionIsHeldToItsClassLimitsOnEachAxis)
{
    const Profile profile = DefaultProfile();
    const LimitCase cases[] = {
        {"cmyk", 300, 450, "colour"},
        {"grey", 300, 450, "greyscale"},
        {"oneBit", 1200, 1800, "one-bit"},
    };
    for (const LimitCase& c : cases) {
        for (bool horizontal : {true, false}) {
            SCOPED_TRACE(std::string(c.mode) + (horizontal ? " across" : " down"));
            struct Step {
                double ppi;
                const char* problem;  // null: none
            };
            const Step steps[] = {
                {c.min - 1, "lowResolution"},
                {c.min - 0.6, "lowResolution"},
                {c.min - 0.5, nullptr},
                {c.min, nullptr},
                {c.max, nullptr},
                {c.max + 0.4, nullptr},
                {c.max + 1, "highResolution"},
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.ppi);
                Picture picture{.mode = c.mode};
                // The other axis stands between the limits.
                picture.effectiveH = horizontal ? step.ppi : c.min + 1;
                picture.effectiveV = horizontal ? c.min + 1 : step.ppi;
                std::vector<Problem> problems = CheckPicture(Reading(picture), profile);
                if (step.problem == nullptr) {
                    EXPECT_TRUE(problems.empty()) << problems.front().reason;
                    continue;
                }
                ASSERT_EQ(Names(problems), std::vector<std::string>{step.problem});
                EXPECT_EQ(problems[0].severity, step.problem == std::string("lowResolution")
                                                    ? Severity::error
                                                    : Severity::warning);
                EXPECT_NE(problems[0].reason.find(std::string("for ") + c.words + " pictures"),
                          std::string::npos)
                    << problems[0].reason;
            }
        }
    }
}

TEST(PreflightTest, TheReasonGivesTheNumbers)
{
    Picture picture{.mode = "cmyk", .effectiveH = 142.2, .effectiveV = 141.6};
    std::vector<Problem> problems = CheckPicture(Reading(picture), DefaultProfile());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "effective 142 \u00D7 142 ppi, below 300 for colour pictures");
}

TEST(PreflightTest, EachCheckFiresOnItsValues)
{
    struct Case {
        const char* name;
        Picture picture;
        Intent intent;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"print CMYK", {}, Intent::print, {}},
        {"print RGB with a profile",
         {.mode = "rgb", .profile = "sRGB"},
         Intent::print,
         {"colourModeForIntent"}},
        {"print RGB without",
         {.mode = "rgb"},
         Intent::print,
         {"colourModeForIntent", "noColourProfile"}},
        {"print Lab", {.mode = "lab"}, Intent::print, {"colourModeForIntent"}},
        {"screen RGB", {.mode = "rgb"}, Intent::screen, {}},
        {"screen CMYK",
         {.mode = "cmyk"},
         Intent::screen,
         {"colourModeForIntent", "noColourProfile"}},
        {"print GIF",
         {.mode = "indexed", .format = "gif"},
         Intent::print,
         {"gifFormat", "indexedColour"}},
        {"screen GIF", {.mode = "indexed", .format = "gif"}, Intent::screen, {}},
        {"stretched",
         {.effectiveH = 400, .scaleH = 75, .scaleV = 100},
         Intent::print,
         {"nonProportionalScale"}},
        {"16.16 noise", {.scaleH = 100.0, .scaleV = 99.998}, Intent::print, {}},
        {"missing", {.link = "missing", .resolutionRow = " ? "}, Intent::print, {"missingPicture"}},
        {"unreachable", {.link = "unavailable"}, Intent::print, {"unavailablePicture"}},
        {"broken link", {.link = "unlinked"}, Intent::print, {"unavailablePicture"}},
        {"modified", {.link = "modified"}, Intent::print, {"modifiedPicture"}},
        {"moved", {.link = "moved"}, Intent::print, {"modifiedPicture"}},
        {"pasted", {.link = "noFileOnDisk"}, Intent::print, {"embeddedPicture"}},
        {"resolution \" ? \"", {.resolutionRow = " ? "}, Intent::print, {"resolutionUnknown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile profile = DefaultProfile();
        profile.intent = c.intent;
        Picture picture = c.picture;
        if (picture.resolutionRow == " ? ")
            picture.effectiveH = picture.effectiveV = 0;
        PictureWindowReading reading = Reading(picture);
        if (picture.resolutionRow == " ? ") {  // no numbers behind an unknown row
            reading.values.erase(reading.values.begin() + 4, reading.values.begin() + 6);
        }
        EXPECT_EQ(Names(CheckPicture(reading, profile)), c.problems);
    }
}

TEST(PreflightTest, ProfileSetsSeveritiesAndTurnsChecksOff)
{
    Profile profile = DefaultProfile();
    profile.checks["colourModeForIntent"] = {true, Severity::error};
    profile.checks["noColourProfile"] = {false, Severity::warning};
    std::vector<Problem> problems = CheckPicture(Reading({.mode = "rgb"}), profile);
    ASSERT_EQ(Names(problems), std::vector<std::string>{"colourModeForIntent"});
    EXPECT_EQ(problems[0].severity, Severity::error);
}

TEST(PreflightTest, ProfileFileReplacesWhatItNames)
{
    zptest::TempDir temp;
    temp.write("shop.json", R"({
        "profile": 1, "intent": "screen", "failOn": "warning",
        "resolution": {"colour": {"min": 250}, "oneBit": {"min": 800, "max": 2400}},
        "scaleTolerance": 0.5,
        "checks": {"highResolution": "note", "embeddedPicture": "off"}
    })");
    Profile profile = DefaultProfile();
    std::string error;
    ASSERT_TRUE(ReadProfile(temp / "shop.json", &profile, &error)) << error;
    EXPECT_EQ(profile.intent, Intent::screen);
    EXPECT_EQ(profile.failOn, Severity::warning);
    EXPECT_EQ(profile.resolution[ColourClass::colour].min, 250);
    EXPECT_EQ(profile.resolution[ColourClass::colour].max, 450);  // kept
    EXPECT_EQ(profile.resolution[ColourClass::oneBit].max, 2400);
    EXPECT_EQ(profile.resolution[ColourClass::grey].min, 300);
    EXPECT_EQ(profile.scaleTolerance, 0.5);
    EXPECT_EQ(profile.checks["highResolution"].severity, Severity::note);
    EXPECT_FALSE(profile.checks["embeddedPicture"].on);
}

TEST(PreflightTest, ProfileFaultsNameTheFileThePlaceAndTheFault)
{
    struct Case {
        const char* text;
        const char* message;  // after "p.json: "
    };
    const Case cases[] = {
        {R"({"intent": "press"})", "/intent: expected \"print\" or \"screen\""},
        {R"({"profile": 2})", "/profile: expected the format version, 1"},
        {R"({"colour": {}})", "/colour: unknown key"},
        {R"({"resolution": {"cmyk": {"min": 1}}})", "/resolution/cmyk: unknown class"},
        {R"({"resolution": {"grey": {"min": 600, "max": 300}}})",
         "/resolution/grey: max is below min"},
        {R"({"resolution": {"grey": {"min": -1}}})", "/resolution/grey/min: expected pixels"},
        {R"({"checks": {"lowRes": "error"}})", "/checks/lowRes: no check of that name"},
        {R"({"checks": {"lowResolution": "fatal"}})", "/checks/lowResolution: expected"},
        {R"({"failOn": 1})", "/failOn: expected \"error\", \"warning\" or \"note\""},
        {R"([1])", "/: expected an object"},
        {R"({"intent": )", "[json.exception.parse_error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Profile profile = DefaultProfile();
        Profile before = profile;
        std::string error;
        EXPECT_FALSE(ParseProfile(c.text, "p.json", &profile, &error));
        EXPECT_EQ(error.rfind(std::string("p.json: ") + c.message, 0), 0u) << error;
        EXPECT_EQ(profile.intent, before.intent);  // unchanged
        EXPECT_EQ(profile.failOn, before.failOn);
    }
    std::string error;
    Profile profile;
    EXPECT_FALSE(ReadProfile("/nonexistent/shop.json", &profile, &error));
    EXPECT_EQ(error, "/nonexistent/shop.json: cannot be read");
}

}  // namespace
