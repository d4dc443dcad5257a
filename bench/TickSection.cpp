// The window's timer tick: the first step of a soup, ticks in a row, and the
// redraw alone.
#include "bench/BenchWindow.h"
#include "bench/Sections.h"

#include <cstdio>

void tickSection(Bench& bench) {
    BenchWindow window;
    if (!window.open(bench))
        return;
    const Options& options = bench.options;
    std::printf("\n== Tick: the window's timer tick (draw, then step) and its repaint ==\n");
    std::printf("%9s %6s %12s %10s %12s %9s %12s %11s\n", "cells", "scale", "walk ns/cell",
                "ms/tick", "tick ns/cell", "walks", "cells after", "on picture");
    int ticks = 0, paints = 0;
    for (int n : options.sizes) {
        for (double scale : {10.0, 0.3}) {
            const Row row = measureTick(bench, window, bench.soup(n), scale,
                                        bench.repetitions(n) * options.repeat, &paints);
            ticks += static_cast<int>(row.costNs.size());
            bench.results.tick[{n, scale}] = row;
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu %10.1f%%\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * n * 1e-6, row.cost(),
                        row.walks(), row.cellsAfter,
                        100 * shareOnPicture(window.form(), bench.soup(n)));
        }
    }
    for (int n : {10000, 1000000}) {
        if (!options.measures(n))
            continue;
        for (double scale : {10.0, 0.3}) {
            const Row row = measureTick(bench, window, bench.soup(n), scale, 10, &paints, true);
            ticks += static_cast<int>(row.costNs.size());
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu  (10 in a row)\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * row.cellsAfter * 1e-6,
                        row.cost(), row.walks(), row.cellsAfter);
        }
    }
    for (int n : {10000, 1000000}) {
        if (!options.measures(n))
            continue;
        for (double scale : {10.0, 0.3}) {
            const Row row =
                measureTick(bench, window, bench.soup(n), scale,
                            bench.repetitions(n) * options.repeat, &paints, false, true);
            ticks += static_cast<int>(row.costNs.size());
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu  (redraw alone)\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * n * 1e-6, row.cost(),
                        row.walks(), row.cellsAfter);
        }
    }
    std::printf(
        "(drawing area %dx%d, offset (0,0), offscreen; scale 10 draws ellipses, 0.3 "
        "points; on picture: cells whose centres land on it; in a row: ten ticks from the "
        "soup, each on the generation the last one made, the medians of the ten, ms/tick at "
        "the size of the last; redraw alone: the same without the step; every tick but those "
        "in a row draws over the picture of the soup's next generation; %d paint events in "
        "%d timed ticks)\n",
        window.form().Image_ConwayLG->width(), window.form().Image_ConwayLG->height(), paints,
        ticks);
}
