// Loading layouts of many boxes, with and without ids: the boxes without
// one get theirs in a single pass, so both load in time linear in the
// number of boxes. Reported: time per layout and boxes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "host/LayoutFile.h"

namespace {

std::string Layout(int boxes, bool withIDs)
{
    std::string json = R"({"layout": 1, "spreads": [{"boxes": [)";
    for (int i = 0; i < boxes; ++i) {
        json += i == 0 ? "" : ", ";
        json += withIDs ? R"({"id": )" + std::to_string(i + 1) + R"(, "type": "text"})"
                        : std::string(R"({"type": "text"})");
    }
    return json + "]}]}";
}

void LoadLayout(benchmark::State& state, bool withIDs)
{
    const int boxes = int(state.range(0));
    const std::string json = Layout(boxes, withIDs);
    for (auto _ : state) {
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(json, "bench.json", &error);
        if (!layout)
            state.SkipWithError(error.message().c_str());
        benchmark::DoNotOptimize(layout);
    }
    state.SetItemsProcessed(state.iterations() * boxes);
}

void BM_BoxesWithoutIDs(benchmark::State& state) { LoadLayout(state, false); }
void BM_BoxesWithIDs(benchmark::State& state) { LoadLayout(state, true); }

BENCHMARK(BM_BoxesWithoutIDs)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxesWithIDs)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
