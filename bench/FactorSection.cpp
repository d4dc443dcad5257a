// The tick at scale factor 2 beside factor 1: each factor in a process of
// its own, since a scale factor is read once, when the application is made.
// Per device pixel as well as per cell, with the size of the picture drawn,
// so that a reader can tell whether it was drawn at device resolution.
#include "bench/BenchWindow.h"
#include "bench/Child.h"
#include "bench/Sections.h"

#include <cstdio>

namespace {

// The order matters: the ratios below divide the figures of index 1 by those of index 0, which
// must stay factor 1.
constexpr int kFactors[] = {1, 2};
// figureName tells scales apart only by whether they are above 1, so a third scale would share a
// key with one of these two.
constexpr double kScales[] = {10.0, 0.3};
const char* const kKinds[] = {"first step", "redraw alone"};

// The key by which the child stores a figure and the parent finds it again: redraw alone at 10^4
// cells and scale 0.3 gives "walks_10000_0.3_1".
std::string figureName(int n, double scale, int kind) {
    return "walks_" + std::to_string(n) + "_" + (scale > 1 ? "10" : "0.3") + "_" +
           std::to_string(kind);
}

std::vector<int> sizesOf(const Options& options) {
    std::vector<int> sizes;
    for (int n : {10000, 1000000})
        if (options.measures(n))
            sizes.push_back(n);
    return sizes;
}

} // namespace

// Runs in the child process and prints the rows of one factor, then the line of figures for the
// parent. Without a window it returns 1 before any figure is printed, and the parent shows dashes
// for the ratios.
int factorChild(Bench& bench) {
    const int factor = bench.options.factorChild;
    BenchWindow window;
    if (!window.open(bench, factor))
        return 1;
    const QImage& picture = window.form().Image_ConwayLG->Picture();
    ChildFigures figures;
    int paints = 0;
    for (int n : sizesOf(bench.options)) {
        for (double scale : kScales) {
            for (int kind = 0; kind < 2; ++kind) {
                // The last argument is true for kind 1, the redraw alone, so the loop's index has
                // to follow the order of kKinds.
                const Row row = measureTick(bench, window, bench.soup(n), scale,
                                            bench.repetitions(n) * bench.options.repeat, &paints,
                                            false, kind == 1);
                // From ns per cell to ms per tick: 50 ns at 10^6 cells is 5e7 ns, or 50 ms.
                const double ms = row.cost() * n * 1e-6;
                const double devicePixels = double(picture.width()) * picture.height();
                figures[figureName(n, scale, kind)] = row.walks();
                // The last column turns ms back into ns before dividing by the pixels: 2 ms over a
                // picture of 856x856 is 2e6 / 732736, about 2.73 ns.
                std::printf("%6d %9s %6.1f  %-13s %10.3f %12.1f %9.2f %9dx%-5d %9.3f\n", factor,
                            sizeName(n).c_str(), scale, kKinds[kind], ms, row.cost(), row.walks(),
                            picture.width(), picture.height(), 1e6 * ms / devicePixels);
            }
        }
    }
    figures["pixels"] = double(picture.width()) * picture.height();
    std::printf("(factor %d: the window's device pixel ratio %.2f, its picture's %.2f)\n", factor,
                window.form().Image_ConwayLG->devicePixelRatioF(), picture.devicePixelRatio());
    std::printf("%s\n", figuresLine(figures).c_str());
    return 0;
}

// Prints two tables: the children's own rows first, then the ratios between factors, computed from
// the figures that runChild hands back.
void factorSection(Bench& bench) {
    std::printf("\n== Tick at scale factor 2 beside 1: each in a fresh process with "
                "QT_SCALE_FACTOR set ==\n");
    std::printf("%6s %9s %6s  %-13s %10s %12s %9s %15s %9s\n", "factor", "cells", "scale", "tick",
                "ms/tick", "tick ns/cell", "walks", "picture px", "ns/dev px");
    std::vector<ChildFigures> figures;
    for (int factor : kFactors) {
        std::vector<std::string> arguments = bench.options.forChild();
        arguments.push_back("--factor-child=" + std::to_string(factor));
        figures.push_back(runChild(bench, arguments, "scale factor"));
    }
    std::printf("(the first step's tick and the redraw alone as in the tick section, of soup(N) "
                "in a drawing area of 428x428 logical pixels; picture px: the picture the tick "
                "drew, in its own pixels; ns/dev px: ms/tick over those pixels)\n");
    // In walks, each measured in its own process, so that the two processes
    // may meet a busier or a quieter machine.
    std::printf("%9s %6s %12s %14s %14s  (walks at factor 2 / walks at factor 1)\n", "cells",
                "scale", kKinds[0], kKinds[1], "redraw/dev px");
    // A child that failed may have left no figures, so keys are counted before at() is used on
    // them.
    const bool drew = figures[0].count("pixels") && figures[1].count("pixels");
    for (int n : sizesOf(bench.options)) {
        for (double scale : kScales) {
            std::printf("%9s %6.1f", sizeName(n).c_str(), scale);
            double redraw = 0;
            for (int kind = 0; kind < 2; ++kind) {
                const std::string name = figureName(n, scale, kind);
                const bool both = figures[0].count(name) && figures[1].count(name);
                const double ratio = both ? figures[1].at(name) / figures[0].at(name) : 0;
                // Kept past the inner loop for the last column; it stays 0 when either child lacks
                // the figure, which prints a dash there.
                if (kind == 1)
                    redraw = ratio;
                if (both)
                    std::printf(" %*.2f", kind ? 14 : 12, ratio);
                else
                    std::printf(" %*s", kind ? 14 : 12, "-");
            }
            // Multiplying by the pixels at factor 1 over those at factor 2 turns the ratio per
            // tick into one per device pixel: a redraw 3.2 times as dear on four times the pixels
            // gives 0.80, cheaper for each pixel.
            if (drew && redraw > 0)
                std::printf(" %14.2f\n",
                            redraw * figures[0].at("pixels") / figures[1].at("pixels"));
            else
                std::printf(" %14s\n", "-");
        }
    }
}
