// Making a picture's preview at import: 4000 x 3000 pictures of each format
// the host decodes, written once into a temporary folder. Reports the time
// of one import and the growth of the process's peak resident size while
// the benchmark ran (the decode's working set, since each preview is freed
// before the next import).
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "host/PictureImport.h"

namespace {

// Every writer uses these sizes. FillRow also divides by them and multiplies by 255 in int, which
// peaks near 1.02 million here.
constexpr int kWidth = 4000, kHeight = 3000;

// A gradient row: red to blue across, darker downwards.
void FillRow(int y, std::vector<unsigned char>& rgb)
{
    for (int x = 0; x < kWidth; ++x) {
        // The row must hold kWidth * 3 bytes. Integer division keeps values in 0 to 255: x = 0
        // gives red 255 and blue 0, x = 3999 gives red 1 and blue 254. Green depends on y alone,
        // from 0 in the top row to 254 in row 2999.
        rgb[x * 3] = static_cast<unsigned char>(255 - x * 255 / kWidth);
        rgb[x * 3 + 1] = static_cast<unsigned char>(y * 255 / kHeight);
        rgb[x * 3 + 2] = static_cast<unsigned char>(x * 255 / kWidth);
    }
}

std::filesystem::path Folder()
{
    // The folder is made once, on the first call. An existing one is accepted, so a later run
    // overwrites the same files.
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "zp-preview-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string WriteTIFF()
{
    std::string path = (Folder() / "photo.tif").string();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // Samples are interleaved, matching the RGB triples FillRow lays down.
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // 3000 rows make 188 strips, the last holding 8 rows.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<unsigned char> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        FillRow(y, row);
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    // Closing flushes the last strip and writes the directory, without which the file can't be
    // read.
    TIFFClose(tiff);
    return path;
}

std::string WriteJPEG()
{
    std::string path = (Folder() / "photo.jpg").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the quality tables, so this goes after the
    // one and before jpeg_set_quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        FillRow(y, row);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

std::string WritePNG()
{
    std::string path = (Folder() / "photo.png").string();
    // RGB24 takes four bytes a pixel, so this surface holds 48,000,000 bytes.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0, 1);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

long PeakKilobytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // A high-water mark, in kilobytes on Linux: it never falls when memory is freed.
    return usage.ru_maxrss;
}

void Import(benchmark::State& state, const std::string& path)
{
    long before = PeakKilobytes();
    for (auto _ : state) {
        std::string error;
        auto picture = xthost::ImportPictureFile(path, &error);
        // The pixels are asked for: a small file's are decoded only then.
        auto pixels = picture && picture->preview ? picture->preview->pixels() : nullptr;
        if (!pixels) {
            state.SkipWithError(("no preview: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(pixels->argb.data());
    }
    state.counters["peak_growth_MiB"] = double(PeakKilobytes() - before) / 1024.0;
}

// PNG last: cairo holds the whole picture while it writes it, which would
// hide the others' growth.
void BM_PreviewOfTIFF(benchmark::State& state) { Import(state, WriteTIFF()); }
void BM_PreviewOfJPEG(benchmark::State& state) { Import(state, WriteJPEG()); }
void BM_PreviewOfPNG(benchmark::State& state) { Import(state, WritePNG()); }

// Benchmarks run in the order they are registered here.
BENCHMARK(BM_PreviewOfTIFF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOfJPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOfPNG)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
