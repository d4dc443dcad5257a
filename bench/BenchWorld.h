// The worlds the benchmark measures and the walk every cost is divided by.
#pragma once

#include "life/ConwayLG.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// `count` distinct positions drawn uniformly from a square of side
// ceil(sqrt(2 * count)) centred on (0, 0), so about half its positions are
// live, in the random order they were drawn: a drawn and evolved pattern's
// list has no spatial order either. The same count always gives the same soup.
Cells soup(int count);

// The same positions sorted by row, then column.
Cells rowOrdered(Cells cells);

// A square of side `side` centred on (0, 0), each position live with
// probability 1/2 from the generator seeded with `seed`, in row order: the
// random soup a user starts from, and, stepped, what it leaves behind.
Cells randomSquare(int side, uint64_t seed);

// `perSide` x `perSide` blocks, 2 dead cells between neighbours, centred on
// (0, 0), and one glider beside the last corner, flying away from them: a
// world where all but 5 cells stay as they are.
Cells stillField(int perSide);

// The 7-cell acorn.
Cells acorn();

// A world that frees its cells when it goes.
struct World {
    ConwayLG_t w;
    World() { ConwayLG_init(&w); }
    ~World() { ConwayLG_clear(&w); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

// Replaces the world's list with these cells, reading front to back as given;
// the rule fields are kept.
void setList(ConwayLG_t* world, const Cells& frontToBack);

struct WalkResult {
    std::size_t cells;
    uint64_t checksum; // depends on every x and y, so the walk cannot be dropped
};

// One pass from head along next, reading x and y of every cell.
WalkResult walk(const ConwayLG_t& world);

// The cells of the list, front to back.
Cells listOf(const ConwayLG_t& world);

// How two lists differ as multisets of positions, each position counted as
// often as the list holds it: the step may lay its result out in any order,
// but must hold each position as often as the designed walks do.
struct MultisetDifference {
    std::size_t positions = 0;         // held a different number of times
    std::pair<int32_t, int32_t> first; // the least of them, by x then y
    std::size_t inA = 0, inB = 0;      // how often each list holds it
};

// Nothing when the two lists hold the same positions equally often.
std::optional<MultisetDifference> multisetDifference(Cells a, Cells b);
