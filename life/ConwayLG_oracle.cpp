/*
 * Works out the next generation by walking the whole list for every count, flagging the dying and
 * gathering births in a list of their own. Cells are unlinked or added only after the last count,
 * so every count sees the old generation.
 */
#include "life/ConwayLG_oracle.h"

#include <cstdint>
#include <limits>

namespace {

// 64-bit loops: positions beyond the 32-bit coordinates are never examined.
bool inInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

bool inSquare(const ConwayLGCell_t* p, int64_t a, int64_t b, int64_t r) {
    return a - r <= p->x && p->x <= a + r && b - r <= p->y && p->y <= b + r;
}

} // namespace

void ConwayLG_oracleStep(ConwayLG_t* world) {
    const int64_t r = world->range;
    ConwayLG_t births;
    ConwayLG_init(&births);
    for (ConwayLGCell_t* c = world->head; c; c = c->next) {
        int64_t n = 0;
        for (const ConwayLGCell_t* p = world->head; p; p = p->next) {
            if (p == c || !inSquare(p, c->x, c->y, r))
                continue;
            // With surviveMax 3 the walk stops at 4, already enough to die.
            if (++n > world->surviveMax)
                break;
        }
        if (n < world->surviveMin || n > world->surviveMax)
            c->dying = 1;
        for (int64_t j = int64_t{c->x} - r; j <= int64_t{c->x} + r; ++j) {
            for (int64_t k = int64_t{c->y} - r; k <= int64_t{c->y} + r; ++k) {
                if (!inInt32(j) || !inInt32(k))
                    continue;
                const auto x = static_cast<int32_t>(j), y = static_cast<int32_t>(k);
                if (ConwayLG_find(world, x, y))
                    continue;
                // Starts at 1 for c, which the walk skips: (j, k) lies within r of it.
                int64_t m = 1;
                for (const ConwayLGCell_t* p = world->head; p; p = p->next) {
                    if (p == c || !inSquare(p, j, k, r))
                        continue;
                    if (++m > world->birthMax)
                        break;
                }
                if (world->birthMin <= m && m <= world->birthMax && !ConwayLG_find(&births, x, y))
                    ConwayLG_add(&births, x, y);
            }
        }
    }
    ConwayLG_removeDying(world);
    // Adding at the front reversed the births and the copy reverses them back: found A, B, held B,
    // A, they lead the world as A, B.
    ConwayLG_copyFrom(world, &births);
    ConwayLG_clear(&births);
}
