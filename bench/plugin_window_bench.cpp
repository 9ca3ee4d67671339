// The picture window on a spread of 50,000 picture boxes against one of 10,
// in the same run: the time from the plug-in's menu command to the window
// being up (the spread's list of picture boxes is loaded and the first
// picture shown), and the time of one step to the neighbouring picture box
// (items 41 and 42, a press and a release each).
//
// The layout is built in memory: one spread of N picture boxes, each
// holding the same small TIFF (imported once). The generation-9 plug-in is
// linked in and run through the stand-in host's life cycle.
#include <benchmark/benchmark.h>

#include <platform/RecordingBackend.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Registration.h"
#include "host/Host.h"

namespace {

namespace fs = std::filesystem;

constexpr SInt16 kPictureWindow = 23334;
const fs::path kPicture = ZP_SOURCE_DIR "/examples/pictures/cover.tif";

void Fail(const std::string& what)
{
    std::fprintf(stderr, "plugin_window_bench: %s\n", what.c_str());
    std::exit(1);
}

// A host with the plug-in loaded over a layout of one spread of `count`
// picture boxes (ids 1 to count).
class WindowHost {
public:
    explicit WindowHost(int count)
    {
        char pattern[] = "/tmp/zp-window-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            Fail("cannot make a scratch folder");
        folder_ = pattern;
        host_ = std::make_unique<xthost::Host>(
            xthost::HostOptions{.generation = HOST_GENERATION, .configHome = folder_});

        xthost::Picture picture;
        picture.file = kPicture;
        xthost::ImportPictureOfBox(picture);
        if (!picture.importedOK)
            Fail(kPicture.string() + ": " + picture.importError);
        auto document = std::make_unique<xthost::Document>("bench");
        xthost::Spread spread;
        spread.pages.emplace_back();
        spread.boxes.reserve(size_t(count));
        for (int id = 1; id <= count; ++id) {
            xthost::Box box;
            box.id = xthost::BoxID(id);
            box.type = xthost::BoxType::picture;
            box.frame = picture.imported.bounds;
            box.picture = picture;
            spread.boxes.push_back(std::move(box));
        }
        document->reserveBoxID(xthost::BoxID(count + 1));
        document->layout().spreads.push_back(std::move(spread));
        host_->openLayout(xthost::LoadedLayout{std::move(document), {}});

        std::string error;
        fs::path bundle = ZP_PLUGIN_BUNDLE;
        if (!host_->runLinkedPlugin(&XTActivateCallback, bundle, &error))
            Fail(error);
        host_->updateMenus();
        MenuRef style = host_->services().menus().menu(xthost::kPictureStyleMenuID);
        command_ = (SInt32(xthost::kPictureStyleMenuID) << 16) | CountMenuItems(style);
    }
    ~WindowHost()
    {
        host_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs the picture window on box `box`; `inside` acts while it is up.
    void openWindow(xthost::BoxID box, xthost::FunctionDriver::Function inside)
    {
        host_->workspace().documents().current()->select(box);
        host_->updateMenus();
        xthost::FunctionDriver driver;
        driver.on(kPictureWindow, std::move(inside));
        host_->workspace().dialogs().setDriver(&driver);
        host_->performMenuCommand(command_);
        host_->workspace().dialogs().setDriver(nullptr);
        if (driver.shown(kPictureWindow) != 1)
            Fail("the picture window did not open");
    }

private:
    fs::path folder_;
    std::unique_ptr<xthost::Host> host_;
    SInt32 command_ = 0;
};

// The host for a spread size, kept while the benchmarks ask for that size
// (building 50,000 boxes is not what is measured). One host runs at a time:
// the host operations find theirs as the process's current host.
WindowHost& HostWith(int count)
{
    static std::unique_ptr<WindowHost> host;
    static int hostCount = 0;
    if (!host || hostCount != count) {
        host.reset();
        host = std::make_unique<WindowHost>(count);
        hostCount = count;
    }
    return *host;
}

// The desktop is recorded, never used.
macsys::RecordingBackend& Desktop()
{
    static macsys::RecordingBackend desktop;
    static macsys::ScopedDesktopBackend installed(desktop);
    return desktop;
}

void BM_OpenPictureWindow(benchmark::State& state)
{
    Desktop();
    WindowHost& host = HostWith(int(state.range(0)));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point shown;
        host.openWindow(1, [&](xthost::DialogSession& window) {
            shown = std::chrono::steady_clock::now();
            window.close();
        });
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
    state.counters["boxes"] = double(state.range(0));
}

void BM_StepThroughSpread(benchmark::State& state)
{
    Desktop();
    const int count = int(state.range(0));
    WindowHost& host = HostWith(count);
    host.openWindow(1, [&](xthost::DialogSession& window) {
        // Forward to the last box, then back to the first, and so on.
        int position = 1;
        int direction = 1;
        for (auto _ : state) {
            if (position + direction < 1 || position + direction > count)
                direction = -direction;
            if (!window.click(direction > 0 ? 41 : 42))
                state.SkipWithError("a step button did not take the click");
            position += direction;
        }
        window.close();
    });
    state.counters["boxes"] = double(count);
}

}  // namespace

BENCHMARK(BM_OpenPictureWindow)
    ->Arg(10)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepThroughSpread)->Arg(10)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
