// The memory the step works in and keeps between steps: the tiles, their
// grid and hash, and what the last step left behind for the next step of the
// same world (the kept index). Process-wide, as the cell pool is, because a
// world has no room for it; the engine is used from one thread only.
#pragma once

#include "life/StepScratch.h"
#include "life/TileIndex.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

namespace engine {

// The memory the index works in, kept from one step to the next so that a
// small world's step need not ask the system for pages and clear them: tiles
// come back with every word zero, the grid and the hash with every slot
// empty. What one step used beyond what the next world is likely to need is
// given back, so a world that shrinks does not keep the memory of its past.
class StepStore {
  public:
    static StepStore& instance() {
        static StepStore store;
        return store;
    }

    // Between steps every word is zero and every slot kNoTile, but for the
    // kept tiles.
    ScratchVector<Tile> tiles;
    ScratchVector<TileInfo> info;
    ScratchVector<int32_t> grid;
    ScratchVector<int32_t> hash;
    ScratchVector<BirthPosition> square; // the births of one square

    // The index a step leaves behind: the tiles hold the generation it made,
    // as live words (next words zero), with each tile's rows and slot. It
    // stands for that world's list as long as nothing has touched a list
    // since: every list operation and every step counts in listEdits.
    struct Kept {
        const ConwayLG_t* world = nullptr;
        ConwayLGCell_t* head = nullptr;
        ConwayLGCell_t* tail = nullptr;
        uint64_t count = 0;
        uint64_t edits = 0;
        int32_t tileCount = 0;
        int32_t gridX = 0, gridY = 0;
        uint32_t gridW = 0, gridH = 0;
        bool hashed = false;
    };
    bool hasKept = false;
    Kept kept;

    // About 8 bytes a live cell, and never less than 64 tiles.
    static std::size_t tilesToKeep(uint64_t population) {
        return std::max<std::size_t>(64, population * 8 / sizeof(Tile));
    }

    bool keptFor(const ConwayLG_t* world, uint64_t editsBefore) const {
        return hasKept && kept.world == world && kept.head == world->head &&
               kept.edits == editsBefore;
    }

    // Leaves every tile zero and every slot empty.
    void forgetKept() {
        if (!hasKept)
            return;
        ScratchVector<int32_t>& slots = kept.hashed ? hash : grid;
        for (int32_t i = 0; i < kept.tileCount; ++i) {
            for (uint64_t rows = info[i].rows; rows; rows &= rows - 1)
                tiles[i].row[std::countr_zero(rows)] = TileRow{0, 0};
            slots[info[i].slot] = kNoTile;
        }
        hasKept = false;
    }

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

    // After a failure the arrays may be in any state short of corrupt: start
    // again from nothing.
    void drop() {
        hasKept = false;
        ScratchVector<Tile>().swap(tiles);
        ScratchVector<TileInfo>().swap(info);
        ScratchVector<int32_t>().swap(grid);
        ScratchVector<int32_t>().swap(hash);
        ScratchVector<BirthPosition>().swap(square);
    }
};

} // namespace engine
