// Opening a layout of many picture boxes, as `xthost run LAYOUT` does: the
// file read, its JSON parsed, the document model built and the pictures
// the boxes name imported (xthost::LoadLayoutFile). Two kinds of layout at
// 10,000, 100,000 and the most boxes a 16 MB layout file holds:
//
// - shared: the boxes take turns at the six sample pictures
//   (examples/pictures: TIFF, JPEG, PNG, Photoshop, EPS), 42 bytes a box
//   ({"type":"picture","picture":{"file":"a"}}), so 399,453 boxes at the cap;
// - distinct: the boxes take turns at 3,844 small PNG files of their own
//   (152 bytes each), named by two characters, so 390,000 boxes at the cap.
//
// Reported a box: the opening's time (us_a_box, the mean; the document's
// destruction is not timed), how far the peak resident memory of a process
// rises while it opens the layout (peak_B_a_box, in a child process), and
// the heap the open document holds (held_B_a_box, mallinfo2).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/LayoutFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPictures = ZP_SOURCE_DIR "/examples/pictures";

void Fail(const std::string& what)
{
    std::fprintf(stderr, "host_open_bench: %s\n", what.c_str());
    std::exit(1);
}

// The bench's folder of layouts and pictures, removed at exit.
class Folder {
public:
    Folder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zp-open-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            Fail("cannot make a scratch folder");
        path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

Folder& Scratch()
{
    static Folder folder;
    return folder;
}

// The names of the pictures of a kind of layout, made beside it once.
std::vector<std::string> Pictures(bool distinct)
{
    const fs::path folder = Scratch().path() / (distinct ? "distinct" : "shared");
    std::vector<std::string> names;
    if (!distinct) {
        const char* samples[] = {"cover.tif", "portrait.jpg", "grey.png",
                                 "logo.psd",  "diagram.eps",  "print-cmyk.tif"};
        fs::create_directories(folder);
        for (const char* sample : samples) {
            names.push_back(std::string(1, char('a' + names.size())));
            fs::copy_file(kPictures / sample, folder / names.back(),
                          fs::copy_options::skip_existing);
        }
        return names;
    }
    const std::string characters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    fs::create_directories(folder);
    for (char a : characters)
        for (char b : characters) {
            names.push_back(std::string{a, b});
            fs::copy_file(kPictures / "grey.png", folder / names.back(),
                          fs::copy_options::skip_existing);
        }
    return names;
}

// The layout file of `boxes` picture boxes of a kind, written once.
fs::path LayoutFile(int boxes, bool distinct)
{
    const fs::path file = Scratch().path() / (distinct ? "distinct" : "shared") /
                          ("layout-" + std::to_string(boxes) + ".json");
    if (fs::exists(file))
        return file;
    const std::vector<std::string> names = Pictures(distinct);
    std::string json = R"({"layout":1,"spreads":[{"boxes":[)";
    for (int i = 0; i < boxes; ++i) {
        json += i == 0 ? "" : ",";
        json += R"({"type":"picture","picture":{"file":")" + names[std::size_t(i) % names.size()] +
                R"("}})";
    }
    json += "]}]}";
    std::ofstream(file, std::ios::binary) << json;
    return file;
}

xthost::LoadedLayout Open(const fs::path& file)
{
    xthost::LayoutError error;
    std::optional<xthost::LoadedLayout> layout = xthost::LoadLayoutFile(file, &error);
    if (!layout)
        Fail(error.message());
    return std::move(*layout);
}

// A value of /proc/self/status ("VmRSS", "VmHWM"), in bytes.
double StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::strtod(line.c_str() + key.size() + 1, nullptr) * 1024.0;
    Fail("no " + key + " in /proc/self/status");
    return 0;
}

// How far the resident memory of a child process rises, in bytes, while it
// opens `file`. The child first hands the heap this process freed back to
// the system and resets its peak (clear_refs 5), so it counts only what
// the opening takes.
double PeakOfOpening(const fs::path& file)
{
    int channel[2];
    if (pipe(channel) != 0)
        Fail("cannot make a pipe");
    const pid_t child = fork();
    if (child < 0)
        Fail("cannot fork");
    if (child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusBytes("VmRSS");
        xthost::LoadedLayout layout = Open(file);
        benchmark::DoNotOptimize(layout);
        const double rise = StatusBytes("VmHWM") - before;
        _exit(write(channel[1], &rise, sizeof rise) == sizeof rise ? 0 : 1);
    }
    close(channel[1]);
    double rise = 0;
    const bool read_ = read(channel[0], &rise, sizeof rise) == sizeof rise;
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !read_)
        Fail("the opening child failed");
    return rise;
}

double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

void BM_OpenLayout(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    const bool distinct = state.range(1) != 0;
    const fs::path file = LayoutFile(boxes, distinct);
    const double peak = PeakOfOpening(file);
    double held = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        xthost::LoadedLayout layout = Open(file);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        held = HeapInUse() - before;
        state.PauseTiming();
        layout = {};
        state.ResumeTiming();
    }
    state.counters["us_a_box"] = seconds * 1e6 / double(state.iterations()) / boxes;
    state.counters["peak_B_a_box"] = peak / boxes;
    state.counters["held_B_a_box"] = held / boxes;
    state.SetLabel(distinct ? "distinct" : "shared");
}

BENCHMARK(BM_OpenLayout)
    ->ArgNames({"boxes", "distinct"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({399453, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({390000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
