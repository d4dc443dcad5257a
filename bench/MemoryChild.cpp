/*
 * Measures the resident memory that a world of 10^6 soup cells takes: once built, at the peak of
 * its first step, and after the soup has died down. The figures are differences from a reading
 * taken before the world exists, so the order of steps is part of the measurement. It reads and
 * resets the counters of its own process through /proc, and anything else allocated in between
 * would count as the world's. The last line printed carries the figures in a form for a program to
 * read.
 */
#include "bench/MemoryChild.h"

#include "bench/BenchWorld.h"
#include "bench/Child.h"
#include "bench/Measure.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

constexpr double kCellBytes = sizeof(ConwayLGCell_t);

// Finds the line that starts with the field, colon included, and lets stol skip the blanks and
// stop before the unit. Gives -1 when there is no such line.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = field;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

} // namespace

int memoryChild(const Options& options) {
    constexpr int kCells = 1000000;
    // Generations between two looks at the population's range, and the cap.
    constexpr int kWindow = 500;
    constexpr int kCap = 16000;

    const Cells cells = soup(kCells);
    // The soup's own scratch is freed here, before any cell exists: trimmed so
    // that it cannot lend the world resident memory for free.
    malloc_trim(0);
    // The baseline for each figure below. It comes after the soup's cells were made, so that list
    // is not counted as the world's.
    const long before = statusKb("VmRSS:");
    // The kernel gives KiB, hence the 1024: 24000 KiB above the baseline for 10^6 cells is 24.576
    // bytes each.
    auto bytesPerCell = [&](long kb, std::size_t live) {
        return 1024.0 * static_cast<double>(kb - before) / static_cast<double>(live);
    };

    World world;
    setList(&world.w, cells);
    const long built = statusKb("VmRSS:");
    std::printf("%-40s %10s %12s %10s\n", "", "live cells", "bytes/cell", "x 24 bytes");
    auto print = [&](const char* what, std::size_t live, double bytes) {
        std::printf("%-40s %10zu %12.1f %10.2f\n", what, live, bytes, bytes / kCellBytes);
    };
    print("built", cells.size(), bytesPerCell(built, cells.size()));

    // Writing 5 sets the high-water mark back to the present resident size. The temporary stream
    // closes at the end of this statement, so the write has gone out before the mark is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    // Allows 64 KiB of growth between the two readings. When the reset failed, the mark still
    // holds an earlier peak, which the PROBLEM line below makes known.
    const bool reset = statusKb("VmHWM:") <= statusKb("VmRSS:") + 64;
    ConwayLG_step(&world.w);
    // Read straight after the step, before anything else can raise the mark.
    const long peak = statusKb("VmHWM:");
    const double peakBytes = bytesPerCell(peak, cells.size());
    print("peak of the first step (per input cell)", cells.size(), peakBytes);
    if (!reset)
        std::printf("PROBLEM: the high-water mark could not be reset; the peak is the "
                    "process's\n");

    ChildFigures figures{{"peak", peakBytes}};
    if (!options.quick) {
        // Settled: the population's least and greatest over a window of
        // generations are those of the window before; oscillators and
        // escaping gliders then change nothing more.
        const auto start = Clock::now();
        // Starts at 1 because the step measured for its peak was the first generation.
        int generation = 1, settledAt = 0;
        std::size_t low = SIZE_MAX, high = 0, lastLow = 0, lastHigh = 0;
        while (generation < kCap) {
            ConwayLG_step(&world.w);
            ++generation;
            const std::size_t population = walk(world.w).cells;
            low = std::min(low, population);
            high = std::max(high, population);
            if (generation % kWindow == 0) {
                // The last values start at 0, so a living population cannot match at the first
                // window's end; the earliest it can count as settled is generation 1000. The range
                // is compared, not the count, because oscillators keep the count moving.
                if (low == lastLow && high == lastHigh) {
                    settledAt = generation;
                    break;
                }
                lastLow = low;
                lastHigh = high;
                low = SIZE_MAX;
                high = 0;
            }
        }
        const double seconds = secondsSince(start);
        // Read before the trim below, so that it includes freed memory the allocator still holds.
        const long settled = statusKb("VmRSS:");
        const std::size_t live = walk(world.w).cells;
        const double settledBytes = bytesPerCell(settled, live);
        print("after the soup died down", live, settledBytes);
        malloc_trim(0);
        const long trimmed = statusKb("VmRSS:");
        print("  the same after malloc_trim(0) (info)", live, bytesPerCell(trimmed, live));
        if (settledAt)
            std::printf("(died down: population range over generations %d..%d the same as over "
                        "the %d before; %d generations stepped in %.1f s)\n",
                        settledAt - kWindow + 1, settledAt, kWindow, generation, seconds);
        else
            std::printf("PROBLEM: the population had not settled by generation %d (the cap, "
                        "%.1f s); figures taken there\n",
                        kCap, seconds);
        // Beyond a fixed 2 MiB, what the step keeps for a world that size.
        const double settledBeyond =
            (1024.0 * static_cast<double>(settled - before) - 2.0 * 1024 * 1024) /
            static_cast<double>(live);
        // With 4096 KiB above the baseline and 40000 live cells this is (4194304 - 2097152) /
        // 40000, about 52.4 bytes. It turns negative when less than 2 MiB is held.
        std::printf("%-40s %10zu %12.1f %10.2f\n", "  the same beyond 2 MiB", live, settledBeyond,
                    settledBeyond / kCellBytes);
        figures["settled"] = settledBeyond;
        // Stays 0 when the cap was reached first, which tells a reader that the settled figure was
        // taken at the cap.
        figures["settledAt"] = settledAt;
    } else {
        std::printf("(died down: not measured with --quick)\n");
    }
    std::printf("(RSS above the resident size before the first cell, %ld KiB; peak from VmHWM "
                "reset through /proc/self/clear_refs)\n",
                before);
    std::printf("%s\n", figuresLine(figures).c_str());
    return 0;
}
