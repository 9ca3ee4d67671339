// The preferences record of the byte-order fixtures
// (fixtures/preferences/written-big-endian.prefs and
// written-little-endian.prefs): every integer field holds a value whose
// bytes differ, so a field read in the wrong order shows.
#pragma once

#include <bit>
#include <cstring>
#include <string>

#include "apps/Preferences.h"

namespace zptest {

inline FSSpec FixtureSpec(SInt16 vRefNum, SInt32 parID, const char* name)
{
    FSSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.vRefNum = vRefNum;
    spec.parID = parID;
    spec.name[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(spec.name + 1, name, spec.name[0]);
    return spec;
}

inline UserPrefs FixtureRecord()
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    prefs.openWithApp = FixtureSpec(-100, 0x1234, "Painter");
    prefs.openWithAppInfo.fdType = FOUR_CHAR_CODE("APPL");
    prefs.openWithAppInfo.fdCreator = FOUR_CHAR_CODE("PNTR");
    prefs.openWithAppInfo.fdFlags = 0x2100;
    prefs.openWithAppInfo.fdLocation = {12, -34};
    prefs.openWithAppInfo.fdFldr = -2;
    prefs.postAppList[0] = FixtureSpec(-100, 0x1233, "Viewer");
    prefs.postAppList[1] = FixtureSpec(-100, 0x1234, "Painter");
    prefs.postAppList[2] = FixtureSpec(-101, 0x12345, "Editor");
    prefs.postAppCount = 3;
    prefs.dimensionUnits = 4;
    return prefs;
}

inline std::string RecordImage(const UserPrefs& prefs)
{
    return std::string(reinterpret_cast<const char*>(&prefs), sizeof prefs);
}

// The fixture a build of this byte order writes, and the other order's.
inline std::string OwnOrderFixture()
{
    return std::string(ZP_FIXTURES_DIR "/preferences/written-") +
           (std::endian::native == std::endian::big ? "big" : "little") + "-endian.prefs";
}
inline std::string OtherOrderFixture()
{
    return std::string(ZP_FIXTURES_DIR "/preferences/written-") +
           (std::endian::native == std::endian::big ? "little" : "big") + "-endian.prefs";
}

}  // namespace zptest
