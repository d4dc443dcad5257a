/*
 * Builds worlds from lists of positions, reads them back sorted so that list order doesn't matter
 * in a comparison, and runs the oracle step to get the generations tests expect.
 */
#include "life/tests/WorldHelpers.h"

#include "life/ConwayLG_oracle.h"

#include <algorithm>
#include <random>

void World::setList(const Cells& frontToBack) {
    ConwayLG_clear(&w);
    // Goes from last to first because each add puts its cell at the head, which leaves the first
    // given cell in front.
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        ConwayLG_add(&w, it->first, it->second);
}

Cells listOf(const ConwayLG_t* world) {
    Cells cells;
    for (const ConwayLGCell_t* c = world->head; c; c = c->next)
        cells.emplace_back(c->x, c->y);
    return cells;
}

Cells sorted(Cells cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

Cells cellsOf(const ConwayLG_t* world) {
    return sorted(listOf(world));
}

bool anyDying(const ConwayLG_t* world) {
    for (const ConwayLGCell_t* c = world->head; c; c = c->next)
        if (c->dying)
            return true;
    return false;
}

Cells shifted(const Cells& cells, int32_t dx, int32_t dy) {
    Cells out;
    for (auto [x, y] : cells)
        out.emplace_back(x + dx, y + dy);
    return out;
}

Cells soup(unsigned seed, int side, double density, int32_t x0, int32_t y0) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution alive(density);
    Cells cells;
    // One draw per position, x outermost, then a shuffle from the same generator: reordering the
    // draws changes every seed's soup, while x0 and y0 only move it.
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            if (alive(rng))
                cells.emplace_back(static_cast<int32_t>(int64_t{x0} + i),
                                   static_cast<int32_t>(int64_t{y0} + j));
    std::shuffle(cells.begin(), cells.end(), rng);
    return cells;
}

void setRule(ConwayLG_t* world, const Rule& rule) {
    world->range = rule.range;
    world->surviveMin = rule.surviveMin;
    world->surviveMax = rule.surviveMax;
    world->birthMin = rule.birthMin;
    world->birthMax = rule.birthMax;
}

std::vector<Cells> designed(const Cells& start, int generations, const Rule& rule) {
    World world(start);
    setRule(&world, rule);
    // Entry g is the world after g + 1 steps, without the start: 4 generations fill entries 0 to
    // 3, and 0 leave it empty.
    std::vector<Cells> lists;
    for (int g = 0; g < generations; ++g) {
        ConwayLG_oracleStep(&world);
        lists.push_back(cellsOf(&world));
    }
    return lists;
}
