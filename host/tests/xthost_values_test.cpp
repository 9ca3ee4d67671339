// The values behind the picture window's rows (xthost inspect --json and
// --csv): every value is held against the row it stands behind, over the
// pictures of the examples, the benchmarks and the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>

#include "support/CommandLine.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zptest::Quote;
using zptest::RunCommand;

const std::string kXthost = zptest::ProgramCommand(ZP_BINARY_DIR "/bin/xthost");

// Every picture file of the folders that hold the project's pictures: the
// examples' and the fixtures the benchmarks read.
std::vector<std::string> ProjectPictures()
{
    const char* folders[] = {"examples/pictures", "tests/fixtures/window", "tests/fixtures/inspect",
                             "bench"};
    std::vector<std::string> files;
    for (const char* folder : folders) {
        fs::path path = fs::path(ZP_SOURCE_DIR) / folder;
        if (!fs::is_directory(path))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() &&
                (extension == ".tif" || extension == ".jpg" || extension == ".psd" ||
                 extension == ".eps" || extension == ".png" || extension == ".gif" ||
                 extension == ".pict"))
                files.push_back(entry.path().string());
        }
    }
    return files;
}

// A few pictures of each kind that the benchmarks measure with, made by
// their script into `folder` (none when ImageMagick and tiffcp are missing:
// scripts/install-deps.sh --compare installs them).
std::vector<std::string> BenchmarkPictures(const fs::path& folder)
{
    std::vector<std::string> files;
    if (RunCommand("test -x /usr/bin/convert && command -v tiffcp >/dev/null").status != 0)
        return files;
    for (const char* kind : {"tiff", "jpeg", "psd", "eps"}) {
        zptest::CommandOutput made =
            RunCommand("sh " + Quote(ZP_SOURCE_DIR "/bench/make-pictures.sh") + " " +
                       Quote(folder.string()) + " " + kind + " 5 >/dev/null 2>&1");
        EXPECT_EQ(made.status, 0) << kind;
    }
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Strip(std::string text)
{
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool ShowsNoValue(const std::string& row)
{
    return row.empty() || row == " \u2013 " || row == " ? ";
}

// The window's own texts for the keywords: what a row reads when its value
// is the keyword.
const std::map<std::string, std::string> kColourModeRows = {
    {"oneBit", "Bitmap"},   {"grey", "Grayscale"},
    {"duotone", "Duotone"}, {"lab", "Lab"},
    {"rgb", "RGB"},         {"indexed", "Indexed Color"},
    {"cmyk", "CMYK"},       {"multichannel", "Multichannel"},
};
const std::map<std::string, std::string> kKindRows = {
    {"ok", "OK"},
    {"missing", "Missing"},
    {"modified", "Modified"},
};

// The date row as the window writes it (English long form, local time).
std::string WindowDate(const std::string& iso)
{
    std::tm time = {};
    std::istringstream in(iso.substr(0, 19));
    in >> std::get_time(&time, "%Y-%m-%dT%H:%M:%S");
    char text[80];
    std::strftime(text, sizeof text, "%A, %B %e, %Y, %l:%M:%S %p", &time);
    std::string out = text;
    // %e and %l pad with a blank; the window writes no padding.
    for (std::size_t at; (at = out.find("  ")) != std::string::npos;)
        out.erase(at, 1);
    return out;
}

void ExpectValuesMatchRows(const nlohmann::ordered_json& object)
{
    SCOPED_TRACE(object.value("sourceFile", std::string()));
    ASSERT_TRUE(object.contains("values")) << object.dump();
    const nlohmann::ordered_json& values = object["values"];
    auto row = [&object](const char* key) { return object.at(key).get<std::string>(); };
    auto known = [&values](const char* key) { return !values.at(key).is_null(); };

    // Path: the POSIX path is the one the window spells the Mac way.
    ASSERT_TRUE(known("posixPath"));
    std::string hfs;
    ASSERT_EQ(macsys::HFSPathFromPosixPath(values["posixPath"].get<std::string>(), &hfs), noErr);
    EXPECT_EQ(row("path"), macsys::MacRomanToUTF8(hfs));
    EXPECT_EQ(fs::path(values["posixPath"].get<std::string>()).filename().string(),
              row("fileName"));

    // Size: the window's KB is the bytes divided by 1024, MB above 10,490,880.
    ASSERT_TRUE(known("bytes"));
    const auto bytes = values["bytes"].get<std::uint64_t>();
    EXPECT_EQ(row("fileSize"), bytes <= 10490880 ? std::to_string(bytes / 1024) + " KB"
                                                 : std::to_string(bytes / 1048576) + " MB");

    // Dimensions, in points (units row 5): the row's numbers are the values
    // as the host formats them, to three decimals.
    double width = 0, height = 0;
    char unit[8] = {0};
    ASSERT_EQ(std::sscanf(row("dimensions").c_str(), "%lf x %lf %7s", &width, &height, unit), 3);
    EXPECT_STREQ(unit, "pt");
    EXPECT_NEAR(values["widthPoints"].get<double>(), width, 0.0006);
    EXPECT_NEAR(values["heightPoints"].get<double>(), height, 0.0006);

    // Scale: one percentage, or two joined by " x ".
    const double across = values["scaleHorizontal"].get<double>();
    const double down = values["scaleVertical"].get<double>();
    std::string scale = row("scale");
    double shownAcross = 0, shownDown = 0;
    int read = std::sscanf(scale.c_str(), "%lf%% x %lf%%", &shownAcross, &shownDown);
    ASSERT_GE(read, 1) << scale;
    if (read == 1)
        shownDown = shownAcross;
    EXPECT_NEAR(across, shownAcross, 0.05);
    EXPECT_NEAR(down, shownDown, 0.05);

    // Colour mode: the keyword names the row's text.
    if (ShowsNoValue(row("colourMode"))) {
        EXPECT_FALSE(known("colourMode"));
    } else {
        ASSERT_TRUE(known("colourMode"));
        const std::string mode = values["colourMode"].get<std::string>();
        if (mode == "other") {
            EXPECT_TRUE(row("colourMode") == "Other" || row("colourMode") == "Unknown");
        } else {
            ASSERT_TRUE(kColourModeRows.contains(mode)) << mode;
            EXPECT_EQ(row("colourMode"), kColourModeRows.at(mode));
        }
    }

    // Resolution: "N dpi (Effective: M dpi)"; the effective resolution is
    // the lower of the two axes', at the larger scale.
    std::string resolution = row("resolution");
    if (ShowsNoValue(resolution)) {
        EXPECT_FALSE(known("resolution"));
        EXPECT_FALSE(known("effectiveResolution"));
        EXPECT_FALSE(known("effectiveHorizontal"));
    } else {
        int own = 0, effective = 0;
        ASSERT_EQ(std::sscanf(resolution.c_str(), "%d dpi (Effective: %d dpi)", &own, &effective),
                  2)
            << resolution;
        EXPECT_EQ(values["resolution"].get<double>(), own);
        EXPECT_EQ(values["effectiveResolution"].get<double>(), effective);
        double lower = std::min(values["effectiveHorizontal"].get<double>(),
                                values["effectiveVertical"].get<double>());
        EXPECT_NEAR(lower, effective, 1e-9);
        EXPECT_NEAR(values["effectiveHorizontal"].get<double>() * across,
                    values["effectiveVertical"].get<double>() * down, 0.05);
    }

    if (ShowsNoValue(row("colourProfile")))
        EXPECT_FALSE(known("colourProfile"));
    else
        EXPECT_EQ(values["colourProfile"], row("colourProfile"));

    ASSERT_TRUE(known("modified"));
    EXPECT_EQ(row("modified"), WindowDate(values["modified"].get<std::string>()));
    EXPECT_TRUE(values["modified"].get<std::string>().ends_with("+00:00"))
        << values["modified"];  // the test runs in UTC

    ASSERT_TRUE(known("linkStatus"));
    EXPECT_EQ(row("kind"), kKindRows.at(values["linkStatus"].get<std::string>()));

    // Format: the row starts with the format's name, or is its file type.
    ASSERT_TRUE(known("format"));
    const std::map<std::string, std::vector<std::string>> formatRows = {
        {"tiff", {"TIFF"}},
        {"jpeg", {"JPEG"}},
        {"photoshop", {"Photoshop"}},
        {"eps", {"EPS", "Photoshop EPS", "DCS"}},
        {"gif", {"GIF"}},
        {"png", {"PNGf"}},
        {"pict", {"PICT"}},
    };
    const std::string format = values["format"].get<std::string>();
    ASSERT_TRUE(formatRows.contains(format)) << format;
    bool named = false;
    for (const std::string& name : formatRows.at(format))
        named = named || Strip(row("format")).rfind(name, 0) == 0;
    EXPECT_TRUE(named) << row("format");
}

std::vector<nlohmann::ordered_json> Inspect(const std::vector<std::string>& files,
                                            const std::string& options)
{
    std::string command = "TZ=UTC " + kXthost + " inspect --json --units 5 " + options;
    for (const std::string& file : files) {
        // Appended piece by piece: GCC 12 takes `const char* +
        // std::string&&` for an overlapping copy (-Wrestrict) when optimising.
        command += ' ';
        command += Quote(file);
    }
    zptest::CommandOutput result = RunCommand(command);
    EXPECT_EQ(result.status, 0) << command;
    return zptest::JsonLines(result.out);
}

TEST(PictureValuesTest, EveryValueAgreesWithItsRow)
{
    std::vector<std::string> files = ProjectPictures();
    ASSERT_GE(files.size(), 10u);
    zptest::TempDir bench;
    std::vector<std::string> made = BenchmarkPictures(bench.path());
    files.insert(files.end(), made.begin(), made.end());
    // At 100 %, and stretched: 250 % across and 40 % down.
    for (const char* scale : {"", "--scale 250,40"}) {
        SCOPED_TRACE(scale);
        std::vector<nlohmann::ordered_json> objects = Inspect(files, scale);
        ASSERT_EQ(objects.size(), files.size());
        for (const nlohmann::ordered_json& object : objects)
            ExpectValuesMatchRows(object);
    }
}

// The CSV holds the same as the JSON: its header names the JSON's keys
// (values under "values."), and each line the same texts and numbers.
TEST(PictureValuesTest, CsvHoldsWhatJsonHolds)
{
    const std::string file = std::string(ZP_SOURCE_DIR) + "/examples/pictures/cover.tif";
    const std::string missing = "/nonexistent/picture.tif";
    zptest::CommandOutput csv = RunCommand("TZ=UTC " + kXthost + " inspect --csv " + Quote(file) +
                                           " " + Quote(missing) + " 2>/dev/null");
    EXPECT_EQ(csv.status, 1);
    std::vector<nlohmann::ordered_json> json = Inspect({file}, "--units 0");
    ASSERT_EQ(json.size(), 1u);

    // Lines end with CRLF; a field with a comma or a quote is quoted.
    std::vector<std::vector<std::string>> table;
    std::size_t at = 0;
    while (at < csv.out.size()) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (; at < csv.out.size(); ++at) {
            char c = csv.out[at];
            if (quoted) {
                if (c == '"' && at + 1 < csv.out.size() && csv.out[at + 1] == '"')
                    fields.back() += '"', ++at;
                else if (c == '"')
                    quoted = false;
                else
                    fields.back() += c;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                fields.emplace_back();
            } else if (c == '\r' && at + 1 < csv.out.size() && csv.out[at + 1] == '\n') {
                at += 2;
                break;
            } else {
                fields.back() += c;
            }
        }
        table.push_back(fields);
    }
    ASSERT_EQ(table.size(), 3u) << csv.out;
    const std::vector<std::string>& header = table[0];
    ASSERT_EQ(header.front(), "sourceFile");
    ASSERT_EQ(header.back(), "error");
    for (const auto& line : table)
        EXPECT_EQ(line.size(), header.size());

    const nlohmann::ordered_json& object = json[0];
    for (std::size_t column = 0; column + 1 < header.size(); ++column) {
        SCOPED_TRACE(header[column]);
        const std::string& name = header[column];
        const nlohmann::ordered_json& value =
            name.rfind("values.", 0) == 0 ? object["values"][name.substr(7)] : object[name];
        const std::string& field = table[1][column];
        if (value.is_null())
            EXPECT_EQ(field, "");
        else if (value.is_string())
            EXPECT_EQ(field, value.get<std::string>());
        else
            EXPECT_NEAR(std::stod(field), value.get<double>(), 1e-4);
    }
    EXPECT_EQ(table[1].back(), "");
    EXPECT_EQ(table[2].front(), missing);
    EXPECT_NE(table[2].back(), "");
}

}  // namespace
