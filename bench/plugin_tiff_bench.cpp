// MyParseTIFF against libtiff (TIFFOpen + TIFFGetField + TIFFClose) for the
// same four fields (Compression, PhotometricInterpretation, ResolutionUnit,
// YResolution) on the same files in the same run, and against a floor: the
// least any reader of those fields can do, a plain loop of open, the three
// preads of the header, the directory and the resolution, and close (no
// checks beyond what finding the fields needs). A small TIFF (about 10 KB)
// and a large one (about 100 MB, its directory after the image data as
// libtiff writes it). Both files are written with libtiff at start-up into a
// scratch folder that is removed at exit.
//
// `plugin_tiff_bench --trace-once` instead parses each file once with each
// reader, between marker lines written to standard error, so that
// `strace -f` can count the system calls of one parse (bench/run.sh does).
#include "inspect/tiff_header_reader.h"

#include <platform/PosixFiles.h>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

namespace fs = std::filesystem;

struct BenchFile {
    const char* name;
    UInt32 side;  // width and height in pixels of an 8-bit RGB picture
    std::string path;
    FSRef ref;
};

// 58 x 58 x 3 bytes is about 10 KB; 5800 x 5800 x 3 about 100 MB.
BenchFile g_files[] = {{"small", 58, {}, {}}, {"large", 5800, {}, {}}};
fs::path g_folder;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "plugin_tiff_bench: %s\n", what.c_str());
    std::exit(1);
}

// An uncompressed RGB TIFF at 300 dpi, one row per strip, written by libtiff.
void WriteTIFF(const BenchFile& file)
{
    TIFF* tif = TIFFOpen(file.path.c_str(), "w");
    if (tif == nullptr) {
        Fail("cannot write " + file.path);
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, file.side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, file.side);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<unsigned char> row(size_t(file.side) * 3);
    for (UInt32 y = 0; y < file.side; ++y) {
        std::memset(row.data(), int(y & 0xFF), row.size());
        if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) {
            Fail("cannot write a row of " + file.path);
        }
    }
    TIFFClose(tif);
}

void MakeFiles()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/tiffbench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        Fail("cannot make a scratch folder");
    }
    g_folder = folder;
    for (BenchFile& file : g_files) {
        file.path = (g_folder / (std::string(file.name) + ".tif")).string();
        WriteTIFF(file);
        if (macsys::FSRefFromPosixPath(file.path, &file.ref) != noErr) {
            Fail("no FSRef for " + file.path);
        }
    }
    // Pictures on disk are older than the File Manager's racy-change window.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void RemoveFiles()
{
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
}

struct Fields {
    short photometric = -1, unit = -1, compression = -1;
    long numerator = -1, denominator = -1;
    float libtiffResolution = -1;
};

bool ParseWithMyParseTIFF(const BenchFile& file, Fields* f)
{
    return MyParseTIFF(file.ref, &f->photometric, &f->numerator, &f->denominator, &f->unit,
                       &f->compression) == noErr;
}

bool ParseWithLibTIFF(const BenchFile& file, Fields* f)
{
    TIFF* tif = TIFFOpen(file.path.c_str(), "r");
    if (tif == nullptr) {
        return false;
    }
    uint16_t compression = 0, photometric = 0, unit = 0;
    float resolution = 0;
    const bool ok = TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression) == 1 &&
                    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1 &&
                    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit) == 1 &&
                    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resolution) == 1;
    TIFFClose(tif);
    f->compression = short(compression);
    f->photometric = short(photometric);
    f->unit = short(unit);
    f->libtiffResolution = resolution;
    return ok;
}

uint32_t Little32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Little16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The floor: the system calls a reader of the four fields cannot do
// without, over the little-endian files libtiff writes here.
bool ParseWithFloor(const BenchFile& file, Fields* f)
{
    int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    unsigned char header[8];
    unsigned char directory[2 + 12 * 64];
    bool ok = pread(fd, header, sizeof header, 0) == ssize_t(sizeof header) && header[0] == 'I';
    uint32_t at = ok ? Little32(header + 4) : 0;
    ssize_t got = ok ? pread(fd, directory, sizeof directory, off_t(at)) : -1;
    ok = got >= 2;
    uint32_t count = ok ? std::min<uint32_t>(Little16(directory), uint32_t(got - 2) / 12) : 0;
    uint32_t resolution = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = directory + 2 + 12 * i;
        const uint16_t tag = Little16(entry);
        const uint16_t value = Little16(entry + 8);
        if (tag == 259) {
            f->compression = short(value);
        } else if (tag == 262) {
            f->photometric = short(value);
        } else if (tag == 296) {
            f->unit = short(value);
        } else if (tag == 283) {
            resolution = Little32(entry + 8);
        }
    }
    unsigned char rational[8];
    ok = ok && resolution != 0 &&
         pread(fd, rational, sizeof rational, off_t(resolution)) == ssize_t(sizeof rational);
    if (ok) {
        f->numerator = long(Little32(rational));
        f->denominator = long(Little32(rational + 4));
    }
    close(fd);
    return ok;
}

template <bool (*Parse)(const BenchFile&, Fields*)>
void BM_Parse(benchmark::State& state)
{
    const BenchFile& file = g_files[state.range(0)];
    state.SetLabel(file.name);
    const long callsBefore = macsys::FileSystemCallCount();
    for (auto _ : state) {
        Fields f;
        if (!Parse(file, &f)) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(f);
    }
    // System calls of the File Manager per parse (none for libtiff, which
    // does its own I/O: bench/run.sh counts those with strace).
    state.counters["fm_syscalls"] = benchmark::Counter(
        double(macsys::FileSystemCallCount() - callsBefore), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = double(fs::file_size(file.path));
}

BENCHMARK_TEMPLATE(BM_Parse, ParseWithMyParseTIFF)->Name("MyParseTIFF")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Parse, ParseWithLibTIFF)->Name("libtiff")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Parse, ParseWithFloor)->Name("floor")->Arg(0)->Arg(1);

void Marker(const std::string& text)
{
    const std::string line = "== " + text + "\n";
    if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
        std::exit(1);
    }
}

// One parse of each file with each reader, between markers; the fields are
// printed after the last marker so that both readers can be compared.
int TraceOnce()
{
    std::vector<std::string> results;
    for (const BenchFile& file : g_files) {
        Fields mine, theirs;
        Marker(std::string("MyParseTIFF ") + file.name);
        const bool okMine = ParseWithMyParseTIFF(file, &mine);
        Marker(std::string("libtiff ") + file.name);
        const bool okTheirs = ParseWithLibTIFF(file, &theirs);
        Marker("end");
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: MyParseTIFF %s compression %d photometric %d unit %d YResolution "
                      "%ld/%ld; libtiff %s compression %d photometric %d unit %d YResolution %g\n",
                      file.name, okMine ? "ok" : "failed", mine.compression, mine.photometric,
                      mine.unit, mine.numerator, mine.denominator, okTheirs ? "ok" : "failed",
                      theirs.compression, theirs.photometric, theirs.unit,
                      double(theirs.libtiffResolution));
        results.push_back(line);
    }
    for (const std::string& line : results) {
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    MakeFiles();
    int result = 0;
    if (argc == 2 && std::strcmp(argv[1], "--trace-once") == 0) {
        result = TraceOnce();
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    RemoveFiles();
    return result;
}
