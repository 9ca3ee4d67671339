// The picture window's rows and values as JSON and CSV.
#include "ReadingOutput.h"

#include <cmath>
#include <cstdio>

namespace xthosttool {

namespace {

// Whole numbers as integers; others to four decimals, finer than any row
// shows and than the 16.16 values of the host give.
nlohmann::ordered_json JsonNumber(double number)
{
    if (std::floor(number) == number && std::fabs(number) < 9.0e15)
        return std::int64_t(number);
    return std::round(number * 10000.0) / 10000.0;
}

}  // namespace

nlohmann::ordered_json ValuesObject(const xthost::PictureWindowReading& reading)
{
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const xthost::PictureValue& value : reading.values) {
        if (const double* number = value.number())
            values[value.key] = JsonNumber(*number);
        else if (const std::string* text = value.text())
            values[value.key] = *text;
        else
            values[value.key] = nullptr;
    }
    return values;
}

nlohmann::ordered_json ReadingObject(const std::string& sourceFile,
                                     const xthost::PictureWindowReading& reading)
{
    nlohmann::ordered_json object;
    object["sourceFile"] = sourceFile;
    object["path"] = nullptr;  // the place it has always had, after sourceFile
    for (const xthost::PictureWindowRow& row : reading.rows)
        if (row.pictureFact)
            object[row.key] = row.text;
    object["values"] = ValuesObject(reading);
    return object;
}

std::string JsonLine(const nlohmann::ordered_json& object)
{
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

std::vector<std::string> ReadingColumns()
{
    std::vector<std::string> columns;
    for (const char* key : xthost::PictureRowKeys())
        columns.emplace_back(key);
    for (const char* key : xthost::PictureValueKeys())
        columns.push_back(std::string("values.") + key);
    return columns;
}

std::string NumberText(double number)
{
    char text[64];
    if (std::floor(number) == number && std::fabs(number) < 9.0e15)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
    else
        std::snprintf(text, sizeof text, "%.4f", number);
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

std::vector<std::string> ReadingFields(const xthost::PictureWindowReading& reading)
{
    std::vector<std::string> fields;
    for (const char* key : xthost::PictureRowKeys()) {
        const xthost::PictureWindowRow* row = reading.row(key);
        fields.push_back(row != nullptr ? row->text : std::string());
    }
    for (const char* key : xthost::PictureValueKeys()) {
        const xthost::PictureValue* value = reading.value(key);
        if (value != nullptr && value->number() != nullptr)
            fields.push_back(NumberText(*value->number()));
        else if (value != nullptr && value->text() != nullptr)
            fields.push_back(*value->text());
        else
            fields.emplace_back();
    }
    return fields;
}

}  // namespace xthosttool
