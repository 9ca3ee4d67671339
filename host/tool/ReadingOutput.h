// The picture window's rows and values as JSON and CSV, for inspect and
// report alike.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/PictureWindowReading.h"

namespace xthosttool {

// The object of one picture: `sourceFile`, then each row under its key
// (the window's texts), then `values` (the numbers and keywords behind
// them; null where the window shows none).
nlohmann::ordered_json ReadingObject(const std::string& sourceFile,
                                     const xthost::PictureWindowReading& reading);
// The values alone, as that object holds them.
nlohmann::ordered_json ValuesObject(const xthost::PictureWindowReading& reading);
// One line of JSON, ended by a newline; text that is no UTF-8 is replaced.
std::string JsonLine(const nlohmann::ordered_json& object);

// CSV (RFC 4180): fields quoted when they need it, lines ended by CRLF.
std::string CsvField(const std::string& text);
std::string CsvLine(const std::vector<std::string>& fields);
// The columns of a picture: the rows by key, then "values." and each
// value's key.
std::vector<std::string> ReadingColumns();
// The fields of a picture under ReadingColumns(); numbers without a
// needless fraction, an unknown value empty.
std::vector<std::string> ReadingFields(const xthost::PictureWindowReading& reading);
// A number as a table shows it: whole numbers without a fraction, others
// with up to four decimals.
std::string NumberText(double number);

}  // namespace xthosttool
