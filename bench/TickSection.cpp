// The window's timer tick: the first step of a soup, ticks in a row, and the
// redraw alone.
#include "bench/BenchWindow.h"
#include "bench/Sections.h"
#include "bench/SettledWorlds.h"

#include <algorithm>
#include <cstdio>
#include <map>

// Makes four passes through one window: single ticks of each size and scale, ten ticks in a row on
// the soups, the same on the settled worlds, and redraws alone. If the window does not open,
// nothing is stored, and the summary has no tick figures.
void tickSection(Bench& bench) {
    BenchWindow window;
    if (!window.open(bench))
        return;
    const Options& options = bench.options;
    std::printf("\n== Tick: the window's timer tick (draw, then step) and its repaint ==\n");
    std::printf("%9s %6s %12s %10s %12s %9s %12s %11s\n", "cells", "scale", "walk ns/cell",
                "ms/tick", "tick ns/cell", "walks", "cells after", "on picture");
    // Both counts run through all four passes, for the closing line.
    int ticks = 0, paints = 0;
    // In rounds, as the steps are measured, so that a slow spell of the
    // machine touches every size and scale alike.
    int rounds = 0;
    // The largest count of any size sets the number of rounds; a size with fewer sits out the
    // later ones through the check in the loop. With 3 repetitions and a repeat of 2, a size takes
    // part in the first 6 rounds.
    for (int n : options.sizes)
        rounds = std::max(rounds, bench.repetitions(n) * options.repeat);
    std::map<std::pair<int, double>, double> onPicture; // under the view of that scale
    for (int r = 0; r < rounds; ++r) {
        for (int n : options.sizes) {
            for (double scale : {10.0, 0.3}) {
                if (r >= bench.repetitions(n) * options.repeat)
                    continue;
                // One tick a round, added to the row kept for this size and scale, from which the
                // table and the summary take their figures.
                bench.results.tick[{n, scale}].add(
                    measureTick(bench, window, bench.soup(n), scale, 1, &paints));
                // No scale is passed here, so the share is taken under the view the tick just
                // above has left and must follow it. One round is enough, as neither the soup nor
                // the scale changes between rounds.
                if (r == 0)
                    onPicture[{n, scale}] = shareOnPicture(window.form(), bench.soup(n));
            }
        }
    }
    for (int n : options.sizes) {
        for (double scale : {10.0, 0.3}) {
            // at() throws for a row that was never added, so each size needs at least one round.
            const Row& row = bench.results.tick.at({n, scale});
            ticks += static_cast<int>(row.costNs.size());
            // ns a cell times n cells times 1e-6 gives ms: 20 ns over 10^6 cells is 20 ms.
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu %10.1f%%\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * n * 1e-6, row.cost(),
                        row.walks(), row.cellsAfter, 100 * onPicture.at({n, scale}));
        }
    }
    for (int n : {10000, 1000000}) {
        if (!options.measures(n))
            continue;
        for (double scale : {10.0, 0.3}) {
            // The last argument asks for ticks in a row, each on the generation before it. This
            // row is printed but not kept in the results.
            const Row row = measureTick(bench, window, bench.soup(n), scale, 10, &paints, true);
            ticks += static_cast<int>(row.costNs.size());
            // The list changes from tick to tick, so the ms are reckoned from the cells left at
            // the end and not from n: 20 ns over 400 000 cells is 8 ms.
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu  (10 in a row)\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * row.cellsAfter * 1e-6,
                        row.cost(), row.walks(), row.cellsAfter);
        }
    }
    // The worlds where little changes, ten ticks in a row from each, in
    // rounds as above.
    const std::pair<std::string, const Cells*> settled[] = {
        {settledKey(kSettledSoups[0], kTickedAge),
         &settledSoup(bench, kSettledSoups[0], kTickedAge)},
        {"field", &stillField(bench)}};
    // Both worlds were made when the array above was filled, so none of their long stepping falls
    // between the rounds. They share the rounds of a 10^6 soup, whatever their own size.
    for (int r = 0; r < bench.repetitions(1000000); ++r)
        for (const auto& [key, cells] : settled)
            for (double scale : {10.0, 0.3})
                bench.results.tickInRow[{key, scale}].add(
                    measureTick(bench, window, *cells, scale, 10, &paints, true));
    for (const auto& [key, cells] : settled) {
        for (double scale : {10.0, 0.3}) {
            const Row& row = bench.results.tickInRow.at({key, scale});
            ticks += static_cast<int>(row.costNs.size());
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu  (10 in a row, %d rounds)\n",
                        key.c_str(), scale, row.walk(), row.cost() * row.cellsAfter * 1e-6,
                        row.cost(), row.walks(), row.cellsAfter, bench.repetitions(1000000));
        }
    }
    for (int n : {10000, 1000000}) {
        if (!options.measures(n))
            continue;
        for (double scale : {10.0, 0.3}) {
            // Here the in-a-row flag is false and the one after it asks for the redraw without the
            // step. All repetitions go into a single call instead of rounds, and the soup stays at
            // n cells, so n serves for the ms.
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
        "the size of the last; soupA_4000: soup A after 4000 generations, field: the still "
        "field; redraw alone: the same without the step; every tick but those "
        "in a row draws over the picture of the soup's next generation; %d paint events in "
        "%d timed ticks)\n",
        window.form().Image_ConwayLG->width(), window.form().Image_ConwayLG->height(), paints,
        ticks);
}
