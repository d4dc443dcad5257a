// The window's redraw of a large world: every cell mapped through the view
// and drawn as a point or an ellipse into the picture, offscreen.
#include "window/TApplication.h"
#include "window/Unit_Marovine.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

TForm_Marovine* form = nullptr;

// A soup of n cells in a square about twice as many positions wide.
void fill(ConwayLG_t* world, int n) {
    ConwayLG_clear(world);
    std::mt19937 rng(7);
    int half = 1;
    while (int64_t(2 * half) * (2 * half) < 2 * int64_t(n))
        ++half;
    std::uniform_int_distribution<int> d(-half, half - 1);
    for (int i = 0; i < n; ++i)
        ConwayLG_add(world, d(rng), d(rng));
}

// Arguments: cells, scale in hundredths of a pixel.
void BM_Redraw(benchmark::State& state) {
    fill(&form->state.current, int(state.range(0)));
    form->state.scale = state.range(1) / 100.0;
    form->state.offset = Vector2_t{};
    for (auto _ : state)
        form->Timer_ConwayLGTimer(nullptr);
    state.counters["ns_per_cell"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Redraw)
    ->Args({1000000, 50})
    ->Args({1000000, 100})
    ->Args({1000000, 250})
    ->Args({1000000, 1000})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TForm_Marovine window(nullptr);
    window.show();
    QCoreApplication::processEvents();
    form = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
