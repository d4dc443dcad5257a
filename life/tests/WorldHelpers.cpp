#include "life/tests/WorldHelpers.h"

#include <algorithm>

void World::setList(const Cells& frontToBack) {
    ConwayLG_clear(&w);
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
