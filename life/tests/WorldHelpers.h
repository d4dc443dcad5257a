// Small helpers for building worlds and reading their lists in tests.
#pragma once

#include "life/ConwayLG.h"

#include <cstdint>
#include <utility>
#include <vector>

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// A world that frees its cells when the test ends.
struct World {
    ConwayLG_t w;
    World() { ConwayLG_init(&w); }
    explicit World(const Cells& frontToBack) : World() { setList(frontToBack); }
    ~World() { ConwayLG_clear(&w); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ConwayLG_t* operator&() { return &w; }
    ConwayLG_t* operator->() { return &w; }
    // Replaces the list with these cells, in this order from the head.
    void setList(const Cells& frontToBack);
};

// Positions from head to tail.
Cells listOf(const ConwayLG_t* world);
Cells sorted(Cells cells);
// The list's positions as a multiset, each as often as the list holds it
// (sorted): what a step must give, in whatever order.
Cells cellsOf(const ConwayLG_t* world);
bool anyDying(const ConwayLG_t* world);
Cells shifted(const Cells& cells, int32_t dx, int32_t dy);
// Each position of a side x side square from (x0, y0) alive with the given
// chance, in random order; the same seed gives the same soup.
Cells soup(unsigned seed, int side, double density, int32_t x0 = 0, int32_t y0 = 0);

// A rule as the world's fields hold it, the classic one unless told.
struct Rule {
    int32_t range = 1, surviveMin = 2, surviveMax = 3, birthMin = 3, birthMax = 3;
};
void setRule(ConwayLG_t* world, const Rule& rule);
// The designed walks' generations as multisets, worked out before the engine
// steps: the designed step edits lists, and any edit sends the engine's next
// step the long way.
std::vector<Cells> designed(const Cells& start, int generations, const Rule& rule = {});
