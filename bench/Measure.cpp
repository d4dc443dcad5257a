/*
 * Times passes over a world's linked list and steps of that world, and reduces the samples to
 * medians. The measuring functions build a list, time a walk of it, then time the step on that
 * same list, adding one walk and one cost per sample to a Row. Row::walks() relies on this pairing
 * by index. Costs are divided by the cells that went into the step, not by those that came out.
 */
#include "bench/Measure.h"

#include <algorithm>
#include <cstdio>

namespace {

// Keeps the walks' checksums observable so that no pass can be dropped.
volatile uint64_t sink;

} // namespace

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    // The vector came by value, so sorting leaves the caller's samples in their order, which
    // Row::walks() needs for its pairs.
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Divides by ten while nothing is left over: 1000000 ends at 1 after six divisions and gives
// "10^6", while 250000 stops at 25 and is printed in full. 0 skips the loop and gives "0".
std::string sizeName(std::size_t cells) {
    std::size_t power = 0, n = cells;
    while (n >= 10 && n % 10 == 0) {
        n /= 10;
        ++power;
    }
    return n == 1 ? "10^" + std::to_string(power) : std::to_string(cells);
}

// An untimed pass counts the cells first, so the timed passes find the list
// as warm as the cost after them does; there are enough of them to stand
// well above the clock's grain.
double walkNsPerCell(const ConwayLG_t& world) {
    const std::size_t cells = walk(world).cells;
    if (cells == 0)
        return 0;
    // Enough passes to visit about 200000 cells: 20 for a list of 10^4, and a single one from
    // 200000 cells up.
    const std::size_t passes = std::max<std::size_t>(1, 200000 / cells);
    uint64_t checksum = 0;
    const auto start = Clock::now();
    for (std::size_t p = 0; p < passes; ++p)
        checksum += walk(world).checksum;
    const double seconds = secondsSince(start);
    sink = checksum;
    return 1e9 * seconds / static_cast<double>(passes * cells);
}

double rewriteNsPerCell(ConwayLG_t& world) {
    // Counting by the same chain of next pointers also brings the list into the cache before the
    // timed passes.
    std::size_t cells = 0;
    for (const ConwayLGCell_t* c = world.head; c; c = c->next)
        ++cells;
    if (cells == 0)
        return 0;
    const std::size_t passes = std::max<std::size_t>(1, 200000 / cells);
    uint64_t checksum = 0;
    const auto start = Clock::now();
    for (std::size_t p = 0; p < passes; ++p) {
        for (ConwayLGCell_t* c = world.head; c; c = c->next) {
            const int32_t x = c->x, y = c->y;
            checksum += static_cast<uint32_t>(x) ^ static_cast<uint32_t>(y);
            // Through a volatile pointer, so that the store is made.
            *static_cast<volatile int32_t*>(&c->x) = x;
            *static_cast<volatile int32_t*>(&c->y) = y;
        }
    }
    const double seconds = secondsSince(start);
    sink = checksum;
    return 1e9 * seconds / static_cast<double>(passes * cells);
}

// Divides sample by sample before taking the median: costs 10 and 30 over walks 5 and 10 give 2
// and 3, so 2.5. walkNs must have an entry for each cost.
double Row::walks() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < costNs.size(); ++i)
        ratios.push_back(costNs[i] / walkNs[i]);
    return median(ratios);
}

// Both lists grow by the same round, which keeps each cost at the index of its walk. cellsAfter is
// simply that of the latest round.
void Row::add(const Row& round) {
    walkNs.insert(walkNs.end(), round.walkNs.begin(), round.walkNs.end());
    costNs.insert(costNs.end(), round.costNs.begin(), round.costNs.end());
    cellsAfter = round.cellsAfter;
}

Row measureStep(const Cells& cells, const Rule& rule, int reps, void (*step)(ConwayLG_t*)) {
    Row row;
    World world;
    world.w.range = rule.range;
    world.w.surviveMin = rule.surviveMin;
    world.w.surviveMax = rule.surviveMax;
    world.w.birthMin = rule.birthMin;
    world.w.birthMax = rule.birthMax;
    for (int r = 0; r < reps; ++r) {
        // The step changes the list, so each repetition sets the cells again. The walk comes
        // before the clock starts and sees the very list about to be stepped.
        setList(&world.w, cells);
        row.walkNs.push_back(walkNsPerCell(world.w));
        const auto start = Clock::now();
        step(&world.w);
        row.costNs.push_back(1e9 * secondsSince(start) / static_cast<double>(cells.size()));
        row.cellsAfter = walk(world.w).cells;
    }
    return row;
}

Row measureConsecutive(const Cells& cells, int reps, int generations) {
    Row row;
    World world;
    for (int r = 0; r < reps; ++r) {
        setList(&world.w, cells);
        ConwayLG_step(&world.w);
        for (int g = 0; g < generations; ++g) {
            // Counted before the step, as the population changes from one generation to the next
            // and the cost is per cell of the list that went in.
            const std::size_t stepped = walk(world.w).cells;
            row.walkNs.push_back(walkNsPerCell(world.w));
            const auto start = Clock::now();
            ConwayLG_step(&world.w);
            row.costNs.push_back(1e9 * secondsSince(start) / static_cast<double>(stepped));
        }
        row.cellsAfter = walk(world.w).cells;
    }
    return row;
}

void printStepRow(const std::string& cells, const std::string& order, const Row& row) {
    std::printf("%9s  %-8s %12.2f %13.1f %9.2f %12zu\n", cells.c_str(), order.c_str(), row.walk(),
                row.cost(), row.walks(), row.cellsAfter);
}
