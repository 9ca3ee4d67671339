#include "host/Measurement.h"

#include <FixMath.h>

#include <cmath>
#include <cstdio>

namespace xthost {

namespace {

// `value` with at most `decimals` decimals, trailing zeros dropped.
std::string Number(double value, int decimals)
{
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;  // half away from zero
    if (rounded == 0)
        rounded = 0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string number = text;
    // Without a point the zeros are significant: 10 picas, printed with 0 decimals, must stay
    // "10".
    if (number.find('.') != std::string::npos) {
        // "12.500" becomes "12.5", while "3.000" becomes "3." and then loses its point.
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.')
            number.pop_back();
    }
    return number;
}

}  // namespace

std::string FormatLength(MeasureUnit unit, Fixed points)
{
    double value = Fix2X(points);
    switch (unit) {
    case MeasureUnit::inches: return Number(value / 72.0, 3) + "\"";
    case MeasureUnit::millimetres: return Number(value / 72.0 * 25.4, 3) + " mm";
    case MeasureUnit::centimetres: return Number(value / 72.0 * 2.54, 3) + " cm";
    case MeasureUnit::points: return Number(value, 3) + " pt";
    case MeasureUnit::picas: {
        // Whole picas, then the points left over: 33p6 is 33 picas 6 points.
        double magnitude = std::round(std::fabs(value) * 1000.0) / 1000.0;
        double picas = std::floor(magnitude / 12.0);
        double rest = magnitude - picas * 12.0;
        // Appended piece by piece: GCC 12 takes `const char* + std::string&&`
        // for an overlapping copy (-Wrestrict) in an optimised build.
        std::string text = value < 0 && magnitude != 0 ? "-" : "";
        text += Number(picas, 0);
        text += 'p';
        if (rest >= 0.0005)
            text += Number(rest, 3);
        return text;
    }
    }
    return {};
}

// A scale of 1.0 is 100%, so 0.5 gives "50%".
std::string FormatPercent(Fixed scale) { return Number(Fix2X(scale) * 100.0, 1) + "%"; }

// Answers nullopt for an unknown kind, and for a document kind when `document` is null; the other
// kinds ignore `document`.
std::optional<std::string> FormatValue(SInt16 kind, Fixed value, const Document* document)
{
    switch (kind) {
    case kXTValueInches: return FormatLength(MeasureUnit::inches, value);
    case kXTValueMillimetres: return FormatLength(MeasureUnit::millimetres, value);
    case kXTValuePicas: return FormatLength(MeasureUnit::picas, value);
    case kXTValuePoints: return FormatLength(MeasureUnit::points, value);
    case kXTValueCentimetres: return FormatLength(MeasureUnit::centimetres, value);
    case kXTValuePercent: return FormatPercent(value);
    case kXTValueDocumentHorizontal:
        if (document == nullptr)
            return std::nullopt;
        return FormatLength(document->layout().horizontalUnit, value);
    case kXTValueDocumentVertical:
        if (document == nullptr)
            return std::nullopt;
        return FormatLength(document->layout().verticalUnit, value);
    default: return std::nullopt;
    }
}

}  // namespace xthost
