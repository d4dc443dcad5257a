// A tile is one row word wide and as many rows high as the word has bits, and
// every mask of its rows and columns follows from that word: a side that
// disagreed with the word would lose cells at a tile's edge or shift past
// the word's end. Held here on the masks themselves, and on patterns that
// lie across the edges and corners of tiles at every range the tiles serve.
#include "life/TileLayout.h"
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>

namespace {

using engine::kAllRows;
using engine::kTileSide;
using engine::TileRow;

TEST(ConwayLGTileLayout, TheSideIsTheRowWordsWidth) {
    EXPECT_EQ(sizeof(TileRow) * CHAR_BIT, static_cast<std::size_t>(kTileSide));
    EXPECT_EQ(std::popcount(kAllRows), kTileSide);
    EXPECT_EQ(1 << engine::kTileShift, kTileSide);
    EXPECT_EQ(engine::kTileMask, kTileSide - 1);
    // A row word's bit per row of the tile, and the tile a whole row of rows.
    EXPECT_EQ(sizeof(engine::Tile), kTileSide * sizeof(engine::TileRowPair));
    EXPECT_EQ(sizeof(engine::TilePrev), kTileSide * sizeof(TileRow));
    EXPECT_EQ(sizeof(TileRow) * CHAR_BIT, static_cast<std::size_t>(engine::kMaxTileRange));

    const TileRow first = 1, last = TileRow{1} << (kTileSide - 1);
    struct Case {
        const char* name;
        TileRow got, want;
    };
    const Case cases[] = {
        {"the first row", engine::lowRows(1), first},
        {"the last row", engine::highRows(1), last},
        {"the first two rows", engine::lowRows(2), first | first << 1},
        {"the last two rows", engine::highRows(2), last | last >> 1},
        {"the first half", engine::lowRows(kTileSide / 2), kAllRows >> (kTileSide / 2)},
        {"the last half", engine::highRows(kTileSide / 2), kAllRows << (kTileSide / 2)},
        {"every row from the low end", engine::lowRows(kTileSide), kAllRows},
        {"every row from the high end", engine::highRows(kTileSide), kAllRows},
        {"the last row widened", engine::widen(last, 1), last | last >> 1},
        {"the first row widened", engine::widen(first, 1), first | first << 1},
        {"a middle row widened by 2", engine::widen(first << 5, 2), TileRow{0x1F} << 3},
        {"widened by the side", engine::widen(first, kTileSide), kAllRows},
        {"nothing widened", engine::widen(0, 3), TileRow{0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

// Small patterns with cells on both sides of a tile's edge, at its corners,
// and on its last and first columns, stepped at each range the tiles serve
// and held to the designed walks generation by generation.
TEST(ConwayLGTileLayout, PatternsAcrossTileEdgesStepAsDesigned) {
    const int32_t s = kTileSide;
    struct Pattern {
        const char* name;
        Cells cells;
    };
    const Pattern patterns[] = {
        {"a blinker across a vertical edge", {{s - 2, 5}, {s - 1, 5}, {s, 5}}},
        {"a blinker across a horizontal edge", {{5, -2}, {5, -1}, {5, 0}}},
        {"a block on a corner", {{s - 1, s - 1}, {s, s - 1}, {s - 1, s}, {s, s}}},
        {"a glider heading for a corner",
         {{s - 3, s - 4}, {s - 2, s - 3}, {s - 4, s - 2}, {s - 3, s - 2}, {s - 2, s - 2}}},
        {"cells on the last and first columns of four tiles",
         {{-1, 0}, {0, 0}, {-1, -1}, {0, 1}, {s - 1, 2}, {s, 3}, {2 * s - 1, 2}, {2 * s, 1}}},
        {"an r-pentomino on the edge of the last tile before the origin",
         {{-1, -2}, {0, -2}, {-2, -1}, {-1, -1}, {-1, 0}}},
    };
    const int32_t ranges[] = {1, 2, 3, kTileSide / 2, kTileSide - 1, kTileSide};
    for (const Pattern& p : patterns) {
        for (const int32_t range : ranges) {
            World engine(p.cells), designed(p.cells);
            // Rules under which these few cells still do something at any range.
            for (ConwayLG_t* w : {&engine, &designed}) {
                w->range = range;
                if (range > 1) {
                    w->surviveMin = 1;
                    w->surviveMax = 3;
                    w->birthMin = 2;
                    w->birthMax = 3;
                }
            }
            // The designed walks of a wide square over the thousands of cells
            // born in it take long: one generation there.
            const int generations = range <= 3 ? 8 : 1;
            for (int g = 1; g <= generations; ++g) {
                ConwayLG_step(&engine);
                ConwayLG_oracleStep(&designed);
                ASSERT_EQ(cellsOf(&engine), cellsOf(&designed))
                    << p.name << ", range " << range << ", generation " << g;
            }
        }
    }
}

} // namespace
