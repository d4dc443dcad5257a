// The order in which the births around a cell are handed out. A cell's
// square of range 1 is read as three rows of three bits, bit 3 * row +
// column (row and column 0 at the top left); the designed walk visits the
// square column by column, top to bottom in each, so the births come in the
// order of bit 3 * column + row.
#pragma once

namespace engine {

// For each of the 512 squares, bit 3 * row + column to bit 3 * column + row.
struct ColumnsFirstTable {
    unsigned short order[512];
    constexpr ColumnsFirstTable() : order() {
        for (int m = 0; m < 512; ++m)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    if (m >> (3 * row + column) & 1)
                        order[m] |= static_cast<unsigned short>(1u << (3 * column + row));
    }
};
inline constexpr ColumnsFirstTable kColumnsFirst{};

} // namespace engine
