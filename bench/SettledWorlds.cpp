/*
 * Makes the worlds where little changes, each once, under a key in bench.world. An aged soup is
 * stepped on from the next younger age, so the ages form a chain back to the random square.
 * QuickLife does the stepping where bgolly is found and succeeds, and ConwayLG_step does it
 * otherwise.
 */
#include "bench/SettledWorlds.h"

#include "bench/Golly.h"
#include "bench/Process.h"

#include <cstdio>

namespace {

Cells advanceWithOurs(const Cells& cells, int generations) {
    World world;
    setList(&world.w, cells);
    for (int g = 0; g < generations; ++g)
        ConwayLG_step(&world.w);
    return listOf(world.w);
}

} // namespace

std::string settledKey(const SettledSoup& soup, int age) {
    return std::string("soup") + soup.name + "_" + std::to_string(age);
}

const Cells& settledSoup(Bench& bench, const SettledSoup& soup, int age) {
    return bench.world(settledKey(soup, age), [&] {
        // From the last age before this one, or from the random square.
        int from = 0;
        // Ends at the greatest listed age below this one, as kSettledAges ascends: 4000 gives
        // 2000, while 300 leaves 0.
        for (int a : kSettledAges)
            if (a < age)
                from = a;
        // For age 1000 this calls settledSoup for 300, which asks for the square: bench.world is
        // entered again while an outer world is still being made.
        const Cells& start = from ? settledSoup(bench, soup, from)
                                  : bench.world(std::string("square") + soup.name, [&] {
                                        return randomSquare(kSettledSide, soup.seed);
                                    });
        const auto began = Clock::now();
        const std::string bgolly = findOnPath("bgolly");
        std::string error;
        std::optional<Cells> aged;
        if (!bgolly.empty()) {
            aged = advanceWithQuickLife(bgolly, start, age - from, &error);
            if (!aged)
                bench.problem("bgolly could not step soup " + std::string(soup.name) + " to " +
                              std::to_string(age) + ": " + error);
        }
        // A failed bgolly leaves `aged` empty, so the same stretch is then stepped by ours from
        // the untouched start.
        const bool ours = !aged;
        if (ours)
            aged = advanceWithOurs(start, age - from);
        std::printf("(soup %s after %d generations: %zu cells, stepped from %d by %s in %.1f s)\n",
                    soup.name, age, aged->size(), from, ours ? "our step" : "QuickLife",
                    secondsSince(began));
        return std::move(*aged);
    });
}

const Cells& stillField(Bench& bench) {
    return bench.world("field", [] { return ::stillField(kFieldBlocksPerSide); });
}
