// The profile of a preflight: its defaults and its file (host/Preflight.h).
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/Preflight.h"

namespace xthost::preflight {

namespace {

using Json = nlohmann::json;

// A profile file larger than this is no profile.
constexpr std::size_t kMaxProfileSize = 1024 * 1024;

struct Fault {
    std::string place;  // JSON pointer
    std::string why;
};

std::optional<Fault> ReadLimits(const Json& value, const std::string& place,
                                ResolutionLimits* limits)
{
    if (!value.is_object())
        return Fault{place, "expected an object {\"min\": ppi, \"max\": ppi}"};
    for (const auto& [key, limit] : value.items()) {
        if (key != "min" && key != "max")
            return Fault{place + "/" + key, "unknown key (min, max)"};
        if (!limit.is_number() || limit.get<double>() < 0 || limit.get<double>() > 1e6)
            return Fault{place + "/" + key,
                         "expected pixels per inch, a number from 0 (no limit) to 1000000"};
        (key == "min" ? limits->min : limits->max) = limit.get<double>();
    }
    if (limits->min > 0 && limits->max > 0 && limits->max < limits->min)
        return Fault{place, "max is below min"};
    return std::nullopt;
}

std::optional<Fault> ReadSeverity(const Json& value, const std::string& place, Severity* out)
{
    std::optional<Severity> severity =
        value.is_string() ? SeverityNamed(value.get<std::string>()) : std::nullopt;
    if (!severity)
        return Fault{place, "expected \"error\", \"warning\" or \"note\""};
    *out = *severity;
    return std::nullopt;
}

std::optional<Fault> ReadChecks(const Json& value, Profile* profile)
{
    if (!value.is_object())
        return Fault{"/checks", "expected an object: check name -> severity or \"off\""};
    for (const auto& [name, setting] : value.items()) {
        const std::string place = "/checks/" + name;
        bool known = false;
        for (const CheckInfo& check : Checks())
            known = known || name == check.name;
        if (!known)
            return Fault{place, "no check of that name (docs/report.md lists them)"};
        CheckSetting& out = profile->checks[name];
        if (setting.is_string() && setting.get<std::string>() == "off") {
            out.on = false;
            continue;
        }
        out.on = true;
        if (auto fault = ReadSeverity(setting, place, &out.severity)) {
            fault->why = "expected \"error\", \"warning\", \"note\" or \"off\"";
            return fault;
        }
    }
    return std::nullopt;
}

std::optional<Fault> ReadProfileObject(const Json& json, Profile* profile)
{
    if (!json.is_object())
        return Fault{"", "expected an object"};
    for (const auto& [key, value] : json.items()) {
        const std::string place = "/" + key;
        if (key == "profile") {
            if (!value.is_number_integer() || value.get<long long>() != 1)
                return Fault{place, "expected the format version, 1"};
        } else if (key == "intent") {
            std::optional<Intent> intent =
                value.is_string() ? IntentNamed(value.get<std::string>()) : std::nullopt;
            if (!intent)
                return Fault{place, "expected \"print\" or \"screen\""};
            profile->intent = *intent;
        } else if (key == "failOn") {
            if (auto fault = ReadSeverity(value, place, &profile->failOn))
                return fault;
        } else if (key == "resolution") {
            if (!value.is_object())
                return Fault{place, "expected an object: colour, grey, oneBit"};
            for (const auto& [name, limits] : value.items()) {
                bool found = false;
                for (ColourClass colourClass : kColourClasses) {
                    if (name != ColourClassName(colourClass))
                        continue;
                    found = true;
                    if (auto fault = ReadLimits(limits, place + "/" + name,
                                                &profile->resolution[colourClass]))
                        return fault;
                }
                if (!found)
                    return Fault{place + "/" + name, "unknown class (colour, grey, oneBit)"};
            }
        } else if (key == "scaleTolerance") {
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 100)
                return Fault{place, "expected percentage points, from 0 to 100"};
            profile->scaleTolerance = value.get<double>();
        } else if (key == "checks") {
            if (auto fault = ReadChecks(value, profile))
                return fault;
        } else {
            return Fault{place, "unknown key (profile, intent, failOn, resolution, scaleTolerance, "
                                "checks)"};
        }
    }
    return std::nullopt;
}

}  // namespace

Profile DefaultProfile()
{
    Profile profile;
    // Continuous tone: twice the screen ruling of 150 lpi that sheet-fed
    // offset prints at; above 450 ppi the common "press quality" PDF export
    // downsamples, so the pixels beyond it are weight for nothing.
    profile.resolution[ColourClass::colour] = {300, 450};
    profile.resolution[ColourClass::grey] = {300, 450};
    // One-bit line art is not screened: it needs the pixels of the edges
    // themselves, 1200 ppi; the same exports downsample above 1800.
    profile.resolution[ColourClass::oneBit] = {1200, 1800};
    return profile;
}

bool ParseProfile(std::string_view text, const std::string& fileName, Profile* profile,
                  std::string* error)
{
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& fault) {
        *error = fileName + ": " + fault.what();
        return false;
    }
    Profile read = *profile;
    if (std::optional<Fault> fault = ReadProfileObject(json, &read)) {
        *error = fileName + ": " + (fault->place.empty() ? "/" : fault->place) + ": " + fault->why;
        return false;
    }
    *profile = std::move(read);
    return true;
}

bool ReadProfile(const std::filesystem::path& path, Profile* profile, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    std::string text;
    text.resize(kMaxProfileSize + 1);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (in.bad()) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    if (text.size() > kMaxProfileSize) {
        *error = path.string() + ": larger than a profile can be (1 MB)";
        return false;
    }
    return ParseProfile(text, path.string(), profile, error);
}

}  // namespace xthost::preflight
