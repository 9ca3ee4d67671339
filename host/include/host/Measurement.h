// Lengths and scales as the host writes them: in a document's unit or in
// one fixed unit (the value kinds of val2strbufEX, XTMeasureOps.h).
//
//   inches       5.5"        millimetres  139.7 mm     centimetres  13.97 cm
//   points       396 pt      picas        33p, 33p6    percent      100%, 33.3%
//
// Numbers keep up to three decimals (percentages one), rounded half away
// from zero, without trailing zeros; -0 is written 0.
#pragma once

#include <optional>
#include <string>

#include "XTMeasureOps.h"
#include "host/Document.h"

namespace xthost {

// `points` (16.16) written in `unit`.
std::string FormatLength(MeasureUnit unit, Fixed points);
// A 16.16 scale (1.0 is 100 %) as a percentage.
std::string FormatPercent(Fixed scale);
// The text of value kind `kind` for `document` (null: no document, so the
// document's own kinds fail); nullopt for a kind the host does not define.
std::optional<std::string> FormatValue(SInt16 kind, Fixed value, const Document* document);

}  // namespace xthost
