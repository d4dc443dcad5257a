// The memory the step works in and keeps between steps:
//
//   tiles, info   the tiles and their records (TileLayout.h), numbered from 0
//   grid, hash    tile numbers by tile coordinates (TileMap.h)
//   square        room for the births of one square
//   planes        a dense world of range 1 as flat bit planes (PlaneBox.h)
//   births        the births of a step, in order (ListRewrite.h)
//   kept          what the last step left for the next step of the same
//                 world (KeptIndex.h): which world, its list's ends, and how
//                 its tiles or its planes are laid out in the arrays above
//
// Process-wide, as the cell pool is, because a world has no room for it; the
// engine is used from one thread only. Kept from one step to the next so that
// a small world's step need not ask the system for pages and clear them.
#pragma once

#include "life/ListEdits.h"
#include "life/PlaneBox.h"
#include "life/RuleBounds.h"
#include "life/StepScratch.h"
#include "life/TileLayout.h"
#include "life/WorldRecords.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine {

class StepStore {
  public:
    static StepStore& instance() {
        static StepStore store;
        return store;
    }

    // Between steps every word of the tiles is zero and every slot kNoTile,
    // but for the kept tiles.
    ScratchVector<Tile> tiles;
    ScratchVector<TileInfo> info;
    ScratchVector<int32_t> grid;
    ScratchVector<int32_t> hash;
    ScratchVector<BirthPosition> square;
    ScratchBlock<uint64_t> planes;
    ScratchBlock<uint64_t> births;

    // The index a step leaves behind: the tiles hold the generation it made,
    // as live words (next words zero), with each tile's rows and slot; or,
    // for a world on the planes, their live plane does.
    struct Kept {
        const ConwayLG_t* world = nullptr;
        ConwayLGCell_t* head = nullptr;
        ConwayLGCell_t* tail = nullptr;
        uint64_t count = 0;
        uint64_t edits = 0;
        bool flat = false;
        TileSpread spread;
        int range = 0;       // the range the tiles' rows were found for
        RuleBounds bounds{}; // and the rule their changes were counted under
        PlaneBox box;
        int live = 0;
    };
    bool hasKept = false;
    Kept kept;

    // Keeps the index for the next step of world, whose list now ends at
    // tail and holds count cells; the caller says how the index lies.
    Kept& keepFor(const ConwayLG_t* world, ConwayLGCell_t* tail, uint64_t count, bool flat) {
        kept.world = world;
        kept.head = world->head;
        kept.tail = tail;
        kept.count = count;
        kept.edits = listEdits;
        kept.flat = flat;
        hasKept = true;
        return kept;
    }

    // How far the tiles of the last step's generation spread, even where
    // they were not kept: the next step of the same world learns from it
    // that the world is still too sparse for the planes without placing its
    // list there to find out. It stands for that world while listEdits is
    // still edits.
    struct TilesSpan {
        const ConwayLG_t* world = nullptr;
        ConwayLGCell_t* head = nullptr;
        uint64_t edits = 0;
        uint64_t count = 0;   // the generation's cells
        double positions = 0; // in the box of its tiles
    };
    TilesSpan lastTiles;

    // Keeps the first n tiles and gives back the room after them; without
    // the memory for the smaller copy, gives back everything.
    void shrinkTiles(std::size_t n) noexcept {
        try {
            ScratchVector<Tile> fewerTiles(tiles.begin(), tiles.begin() + n);
            ScratchVector<TileInfo> fewerInfo(info.begin(), info.begin() + n);
            fewerTiles.resize(n + n / 4 + 16);
            fewerInfo.resize(fewerTiles.size());
            tiles.swap(fewerTiles);
            info.swap(fewerInfo);
        } catch (const std::bad_alloc&) {
            drop();
        }
    }

    // Makes room for at least n tiles; the tiles in use keep their contents.
    void reserveTiles(std::size_t n) {
        if (n <= tiles.size())
            return;
        const std::size_t size = std::max<std::size_t>({n, 2 * tiles.size(), 64});
        tiles.resize(size);
        info.resize(size);
    }

    // For a world on the planes, whose tiles, all empty, would only hold
    // memory.
    void releaseTiles() noexcept {
        if (tiles.empty() && grid.empty() && hash.empty())
            return;
        ScratchVector<Tile>().swap(tiles);
        ScratchVector<TileInfo>().swap(info);
        ScratchVector<int32_t>().swap(grid);
        ScratchVector<int32_t>().swap(hash);
        ScratchVector<BirthPosition>().swap(square);
    }

    // For a world on the tiles, or one that has died out: the planes, and
    // whatever of them was kept, go.
    void releasePlanes() noexcept {
        if (hasKept && kept.flat)
            hasKept = false;
        ScratchBlock<uint64_t>().swap(planes);
    }

    // After a failure the arrays may be in any state short of corrupt: start
    // again from nothing.
    void drop() {
        hasKept = false;
        releaseTiles();
        releasePlanes();
        ScratchBlock<uint64_t>().swap(births);
    }
};

} // namespace engine
