// Reading one part of a world: the cells whose position lies in a box, as
// the redraw asks for the cells that can show.
//
// The query has two halves. The engine's half, which is not a template,
// answers which stretches of the list hold the box's cells: where the tiles
// the last step kept still stand for the world's list, only the stretches of
// the tiles that meet the box and the cells added in front of them since;
// else the whole list, since nothing else knows where the cells lie. The
// template's half walks those stretches in the caller's own loop and hands
// on each cell that lies in the box. The stretches come back into an array
// of the caller's, a few at a time, so that nothing of the caller's loop is
// seen by code the compiler cannot look into, and a walk of the whole list
// costs little more than ConwayLG_forEach. Neither half allocates or fails.
#pragma once

#include "life/ConwayLG.h"

#include <cstddef>
#include <cstdint>

// The cells of a list from first along next up to but not including stop
// (null: to the end).
struct ConwayLGStretch_t {
    const ConwayLGCell_t* first;
    const ConwayLGCell_t* stop;
};

// Writes up to room stretches of the world's list into stretches and
// answers how many, 0 once there are no more; *resume is 0 at the first
// call and carries where the next goes on. Together the stretches hold every
// cell of the world with x0 <= x <= x1 and y0 <= y <= y1, none in two of
// them; they may hold cells outside the box too. None for a box with
// x0 > x1 or y0 > y1. Neither the world nor the engine's record of where its
// cells lie may change until the last call: no world is edited or stepped.
std::size_t ConwayLG_stretchesFor(const ConwayLG_t* world, int32_t x0, int32_t y0, int32_t x1,
                                  int32_t y1, uint64_t* resume, ConwayLGStretch_t* stretches,
                                  std::size_t room);

// Calls visit(across, down) for every cell of the world in the inclusive box
// of positions x0..x1, y0..y1, with its offsets from the box's first corner,
// across = x - x0 and down = y - y0, as unsigned numbers no greater than
// x1 - x0 and y1 - y0: each record once, so a position the list holds twice
// comes twice, and in no set order. visit must not change the world. The
// offsets suit a caller that looks cells up in tables of the box, and the
// box's test has worked them out already.
template <class Visit>
void ConwayLG_forEachOffsetIn(const ConwayLG_t* world, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, Visit&& visit) {
    if (x0 > x1 || y0 > y1)
        return;
    // Offsets from the box's corner as unsigned: one comparison an axis.
    const uint32_t left = static_cast<uint32_t>(x0), top = static_cast<uint32_t>(y0);
    const uint32_t width = static_cast<uint32_t>(x1) - left;
    const uint32_t height = static_cast<uint32_t>(y1) - top;
    constexpr std::size_t kRoom = 16;
    ConwayLGStretch_t stretches[kRoom];
    uint64_t resume = 0;
    while (const std::size_t n =
               ConwayLG_stretchesFor(world, x0, y0, x1, y1, &resume, stretches, kRoom)) {
        for (std::size_t i = 0; i < n; ++i) {
            // Held apart from the array, whose address the engine's half
            // has seen, so that no store of visit's makes the loop read it
            // again.
            const ConwayLGCell_t* const stop = stretches[i].stop;
            for (const ConwayLGCell_t* cell = stretches[i].first; cell != stop;
                 cell = engine::following(cell)) {
                const uint32_t across = static_cast<uint32_t>(cell->x) - left;
                const uint32_t down = static_cast<uint32_t>(cell->y) - top;
                // A jump, foreseen on lists that go in and out of the box
                // seldom, as those the step writes do; a list in no order,
                // part of it in the box, would mispredict it often.
                if ((across <= width) & (down <= height))
                    visit(across, down);
            }
        }
    }
}

// Calls visit(x, y) for every cell of the world in the inclusive box of
// positions x0..x1, y0..y1: each record once, so a position the list holds
// twice comes twice, and in no set order. visit must not change the world.
template <class Visit>
void ConwayLG_forEachIn(const ConwayLG_t* world, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        Visit&& visit) {
    const uint32_t left = static_cast<uint32_t>(x0), top = static_cast<uint32_t>(y0);
    ConwayLG_forEachOffsetIn(world, x0, y0, x1, y1, [&](uint32_t across, uint32_t down) {
        visit(static_cast<int32_t>(left + across), static_cast<int32_t>(top + down));
    });
}
