#include "life/CellsInBox.h"

// The whole list, in one stretch: the world keeps no record of where its
// cells lie.
std::size_t ConwayLG_stretchesFor(const ConwayLG_t* world, int32_t x0, int32_t y0, int32_t x1,
                                  int32_t y1, uint64_t* resume, ConwayLGStretch_t* stretches,
                                  std::size_t room) {
    if (x0 > x1 || y0 > y1 || !world->head || *resume != 0 || room == 0)
        return 0;
    *resume = 1;
    stretches[0] = {world->head, nullptr};
    return 1;
}
