#include "life/ConwayLG.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// Cell pool. Cells are carved from 1 MiB blocks aligned to their own size, so
// a cell finds its block by masking its address; 24-byte cells then cost
// little more than their size, and a block whose last cell goes is handed
// back. The pool is process-wide because a world has no room for an
// allocator; the program is single-threaded, so it takes no lock.

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

struct Block {
    Block* prev; // among the blocks that still have room
    Block* next;
    ConwayLGCell_t* freeCells; // cells given back, linked through next
    uint32_t live;             // cells handed out and not given back
    uint32_t carved;           // cells ever taken from the untouched tail
    bool hasRoom;
};

constexpr std::size_t kHeaderBytes = (sizeof(Block) + alignof(ConwayLGCell_t) - 1) /
                                     alignof(ConwayLGCell_t) * alignof(ConwayLGCell_t);
constexpr uint32_t kCellsPerBlock = (kBlockBytes - kHeaderBytes) / sizeof(ConwayLGCell_t);

Block* roomyBlocks = nullptr;

ConwayLGCell_t* cellsOf(Block* block) {
    return reinterpret_cast<ConwayLGCell_t*>(reinterpret_cast<char*>(block) + kHeaderBytes);
}

Block* blockOf(ConwayLGCell_t* cell) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(cell) & ~(kBlockBytes - 1));
}

void linkRoomy(Block* block) {
    block->hasRoom = true;
    block->prev = nullptr;
    block->next = roomyBlocks;
    if (roomyBlocks)
        roomyBlocks->prev = block;
    roomyBlocks = block;
}

void unlinkRoomy(Block* block) {
    block->hasRoom = false;
    if (block->prev)
        block->prev->next = block->next;
    else
        roomyBlocks = block->next;
    if (block->next)
        block->next->prev = block->prev;
}

// Throws std::bad_alloc before changing anything.
ConwayLGCell_t* allocCell(int32_t x, int32_t y, ConwayLGCell_t* next) {
    Block* block = roomyBlocks;
    if (!block) {
        void* memory = ::operator new (kBlockBytes, std::align_val_t{kBlockBytes});
        block = new (memory) Block{nullptr, nullptr, nullptr, 0, 0, false};
        linkRoomy(block);
    }
    void* slot;
    if (block->freeCells) {
        slot = block->freeCells;
        block->freeCells = block->freeCells->next;
    } else {
        slot = cellsOf(block) + block->carved++;
    }
    ++block->live;
    if (!block->freeCells && block->carved == kCellsPerBlock)
        unlinkRoomy(block);
    return new (slot) ConwayLGCell_t{x, y, 0, next};
}

// The allocator may keep a freed block resident for reuse; when a world
// shrinks for good that memory would stay with the process. So the block's
// pages (all but the first, where the allocator keeps its own links) are
// handed back to the system before the block itself is freed.
void releaseBlock(Block* block) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (page > 0 && page < kBlockBytes && kBlockBytes % page == 0)
        madvise(reinterpret_cast<char*>(block) + page, kBlockBytes - page, MADV_DONTNEED);
    ::operator delete (block, std::align_val_t{kBlockBytes});
}

void freeCell(ConwayLGCell_t* cell) {
    Block* block = blockOf(cell);
    if (--block->live == 0) {
        if (block->hasRoom)
            unlinkRoomy(block);
        releaseBlock(block);
        return;
    }
    cell->next = block->freeCells;
    block->freeCells = cell;
    if (!block->hasRoom)
        linkRoomy(block);
}

void freeChain(ConwayLGCell_t* cell) {
    while (cell) {
        ConwayLGCell_t* next = cell->next;
        freeCell(cell);
        cell = next;
    }
}

// ---------------------------------------------------------------------------
// Step. The next generation is worked out on a throw-away index, then the
// list is rewritten in place: births first, in the order the designed
// neighbourhood walk would find them, then the survivors in their old order.

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

struct Position {
    int32_t x;
    int32_t y;
};

// The rule as bounds on the number of live cells in a position's square,
// that position included: a live cell counts itself, and an empty position
// is examined only when some live cell reaches it.
struct Bounds {
    int64_t surviveLo, surviveHi, birthLo, birthHi;
};

Bounds boundsOf(const ConwayLG_t* world) {
    return {int64_t{world->surviveMin} + 1, int64_t{world->surviveMax} + 1,
            std::max<int64_t>(world->birthMin, 1), world->birthMax};
}

// 64 x 64 cells: bit x of word y is the cell (x, y) of the tile.
constexpr int kTileShift = 6;
constexpr int kTileSide = 1 << kTileShift;
constexpr int kMaxTileRange = kTileSide; // neighbourhoods that reach only the adjacent tiles
constexpr int64_t kTileMin = kMin32 >> kTileShift;
constexpr int64_t kTileMax = kMax32 >> kTileShift;

struct Tile {
    uint64_t live[kTileSide]; // after the count: births not yet put in the list
    uint64_t next[kTileSide]; // the next generation
    int32_t tx, ty;
    int32_t around[9]; // tile (tx + dx, ty + dy) at 3 * (dy + 1) + dx + 1, or -1
};

class TileIndex {
  public:
    explicit TileIndex(int32_t range) : range_(range) {}

    // Everything that can fail happens here, before the world is touched.
    // Also counts the cells and finds the last one.
    void build(ConwayLGCell_t* head, const Bounds& bounds, uint64_t& count, ConwayLGCell_t*& tail) {
        slots_.assign(64, -1);
        int64_t lastKey = -1;
        int32_t lastTile = -1;
        for (ConwayLGCell_t* c = head; c; c = c->next) {
            ++count;
            tail = c;
            int32_t tx = c->x >> kTileShift, ty = c->y >> kTileShift;
            int64_t key = keyOf(tx, ty);
            if (key != lastKey || lastTile < 0) {
                lastKey = key;
                lastTile = findOrAdd(tx, ty);
            }
            tiles_[lastTile].live[c->y & (kTileSide - 1)] |= uint64_t{1}
                                                             << (c->x & (kTileSide - 1));
        }
        addBorderTiles();
        for (Tile& t : tiles_)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    t.around[3 * (dy + 1) + dx + 1] = find(int64_t{t.tx} + dx, int64_t{t.ty} + dy);
        for (Tile& t : tiles_) {
            if (range_ == 1)
                computeNext<1>(t, bounds);
            else if (range_ == 2)
                computeNext<2>(t, bounds);
            else
                computeNext<0>(t, bounds);
        }
        for (Tile& t : tiles_) {
            for (int y = 0; y < kTileSide; ++y) {
                t.live[y] = t.next[y] & ~t.live[y];
                births_ += std::popcount(t.live[y]);
                nextCount_ += std::popcount(t.next[y]);
            }
        }
    }

    uint64_t births() const { return births_; }
    uint64_t nextCount() const { return nextCount_; }

    // Emits the births in the square of the live cell (x, y) not emitted
    // before, x outer and y inner as the designed walk visits them, and tells
    // whether the cell survives (once only, so a duplicated cell cannot
    // overrun the list).
    template <class Emit> bool visit(int32_t x, int32_t y, Emit&& emit) {
        int32_t tx = x >> kTileShift, ty = y >> kTileShift;
        if (tx != cacheX_ || ty != cacheY_ || cacheTile_ < 0) {
            cacheX_ = tx;
            cacheY_ = ty;
            cacheTile_ = find(tx, ty);
        }
        Tile& t = tiles_[cacheTile_];
        const int r = range_;
        const int lx = x & (kTileSide - 1), ly = y & (kTileSide - 1);
        if (r < kTileSide / 2 && lx >= r && lx < kTileSide - r && ly >= r && ly < kTileSide - r) {
            const uint64_t mask = (uint64_t{1} << (2 * r + 1)) - 1;
            uint64_t columns = 0;
            for (int k = ly - r; k <= ly + r; ++k)
                columns |= (t.live[k] >> (lx - r)) & mask;
            while (columns) {
                const int j = std::countr_zero(columns);
                columns &= columns - 1;
                const uint64_t bit = uint64_t{1} << (lx - r + j);
                for (int k = ly - r; k <= ly + r; ++k) {
                    if (t.live[k] & bit) {
                        t.live[k] &= ~bit;
                        emit(x - r + j, y - ly + k);
                    }
                }
            }
        } else {
            // Positions beyond the 32-bit coordinates fall in tiles that never
            // exist, so they are never examined.
            for (int64_t dj = -r; dj <= r; ++dj) {
                const int64_t cx = lx + dj;
                const int64_t vx = cx < 0 ? -1 : (cx >= kTileSide ? 1 : 0);
                for (int64_t dk = -r; dk <= r; ++dk) {
                    const int64_t cy = ly + dk;
                    const int64_t vy = cy < 0 ? -1 : (cy >= kTileSide ? 1 : 0);
                    const int32_t n = t.around[3 * (vy + 1) + vx + 1];
                    if (n < 0)
                        continue;
                    uint64_t& word = tiles_[n].live[cy - vy * kTileSide];
                    const uint64_t bit = uint64_t{1} << (cx - vx * kTileSide);
                    if (word & bit) {
                        word &= ~bit;
                        emit(static_cast<int32_t>(x + dj), static_cast<int32_t>(y + dk));
                    }
                }
            }
        }
        const uint64_t self = uint64_t{1} << lx;
        const bool survives = (t.next[ly] & self) != 0;
        t.next[ly] &= ~self;
        return survives;
    }

  private:
    static int64_t keyOf(int64_t tx, int64_t ty) {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32) |
                                    static_cast<uint32_t>(ty));
    }

    std::size_t slotOf(int64_t key) const {
        uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
    }

    int32_t find(int64_t tx, int64_t ty) const {
        if (tx < kTileMin || tx > kTileMax || ty < kTileMin || ty > kTileMax)
            return -1;
        for (std::size_t s = slotOf(keyOf(tx, ty));; s = (s + 1) & (slots_.size() - 1)) {
            int32_t i = slots_[s];
            if (i < 0 || (tiles_[i].tx == tx && tiles_[i].ty == ty))
                return i;
        }
    }

    int32_t findOrAdd(int32_t tx, int32_t ty) {
        std::size_t s = slotOf(keyOf(tx, ty));
        for (;; s = (s + 1) & (slots_.size() - 1)) {
            int32_t i = slots_[s];
            if (i < 0)
                break;
            if (tiles_[i].tx == tx && tiles_[i].ty == ty)
                return i;
        }
        if (2 * (tiles_.size() + 1) > slots_.size()) {
            grow();
            return findOrAdd(tx, ty);
        }
        Tile& t = tiles_.emplace_back();
        t.tx = tx;
        t.ty = ty;
        int32_t i = static_cast<int32_t>(tiles_.size() - 1);
        slots_[s] = i;
        return i;
    }

    void grow() {
        std::vector<int32_t> bigger(2 * slots_.size(), -1);
        slots_.swap(bigger);
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            std::size_t s = slotOf(keyOf(tiles_[i].tx, tiles_[i].ty));
            while (slots_[s] >= 0)
                s = (s + 1) & (slots_.size() - 1);
            slots_[s] = static_cast<int32_t>(i);
        }
    }

    // Births can fall in a tile with no live cell yet, when live cells lie
    // within range of its edge; tiles beyond the 32-bit coordinates never exist.
    void addBorderTiles() {
        const int r = range_;
        const uint64_t low = r >= kTileSide ? ~uint64_t{0} : (uint64_t{1} << r) - 1;
        const uint64_t high = r >= kTileSide ? ~uint64_t{0} : low << (kTileSide - r);
        const std::size_t occupied = tiles_.size();
        for (std::size_t i = 0; i < occupied; ++i) {
            uint64_t top = 0, bottom = 0, all = 0;
            for (int y = 0; y < kTileSide; ++y) {
                const uint64_t w = tiles_[i].live[y];
                all |= w;
                if (y < r)
                    top |= w;
                if (y >= kTileSide - r)
                    bottom |= w;
            }
            const bool reach[2][3] = {{(all & low) != 0, true, (all & high) != 0},
                                      {top != 0, true, bottom != 0}};
            const int64_t tx = tiles_[i].tx, ty = tiles_[i].ty;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !reach[0][dx + 1] || !reach[1][dy + 1])
                        continue;
                    const int64_t nx = tx + dx, ny = ty + dy;
                    if (nx < kTileMin || nx > kTileMax || ny < kTileMin || ny > kTileMax)
                        continue;
                    findOrAdd(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
                }
            }
        }
    }

    // Bit-sliced counting: slice s holds bit s of the count at each column.
    static constexpr int kMaxSlices = 16;

    static void addBit(uint64_t* sum, int slices, uint64_t bit) {
        for (int s = 0; s < slices && bit; ++s) {
            const uint64_t carry = sum[s] & bit;
            sum[s] ^= bit;
            bit = carry;
        }
    }

    static void addNumber(uint64_t* sum, int slices, const uint64_t* addend, int addendSlices) {
        uint64_t carry = 0;
        for (int s = 0; s < slices; ++s) {
            const uint64_t a = s < addendSlices ? addend[s] : 0;
            const uint64_t t = sum[s] ^ a;
            const uint64_t c = (sum[s] & a) | (t & carry);
            sum[s] = t ^ carry;
            carry = c;
            if (!carry && s + 1 >= addendSlices)
                break;
        }
    }

    // Columns whose count is at least value.
    static uint64_t atLeast(const uint64_t* sum, int slices, int64_t value) {
        if (value <= 0)
            return ~uint64_t{0};
        if (value >= (int64_t{1} << slices))
            return 0;
        uint64_t greater = 0, equal = ~uint64_t{0};
        for (int s = slices - 1; s >= 0; --s) {
            if (value >> s & 1) {
                equal &= sum[s];
            } else {
                greater |= equal & sum[s];
                equal &= ~sum[s];
            }
        }
        return greater | equal;
    }

    static uint64_t within(const uint64_t* sum, int slices, int64_t lo, int64_t hi) {
        if (lo > hi)
            return 0;
        return atLeast(sum, slices, lo) & ~atLeast(sum, slices, hi + 1);
    }

    static constexpr int bitsFor(int64_t n) { return std::bit_width(static_cast<uint64_t>(n)); }

    // Word of row `row` (from -64 to 127) of the tile column vx (-1 to 1) around t.
    uint64_t word(const Tile& t, int vx, int row) const {
        const int vy = row < 0 ? -1 : (row >= kTileSide ? 1 : 0);
        const int32_t n = t.around[3 * (vy + 1) + vx + 1];
        return n < 0 ? 0 : tiles_[n].live[row - vy * kTileSide];
    }

    // kRange 0: the range is only known at run time.
    template <int kRange> void computeNext(Tile& t, const Bounds& bounds) const {
        const int r = kRange > 0 ? kRange : range_;
        const int width = 2 * r + 1;
        const int rowSlices = bitsFor(width);
        const int sumSlices = bitsFor(int64_t{width} * width);
        // Row counts for rows -r .. 63 + r: live cells in columns x - r .. x + r.
        uint64_t rows[kTileSide + 2 * kMaxTileRange][kMaxSlices / 2];
        bool occupied[kTileSide + 2 * kMaxTileRange];
        for (int row = -r; row < kTileSide + r; ++row) {
            const uint64_t west = word(t, -1, row), centre = word(t, 0, row),
                           east = word(t, 1, row);
            uint64_t* count = rows[row + r];
            std::fill(count, count + rowSlices, 0);
            occupied[row + r] = (west | centre | east) != 0;
            if (!occupied[row + r])
                continue;
            for (int d = -r; d <= r; ++d) {
                uint64_t shifted;
                if (d == 0)
                    shifted = centre;
                else if (d == kTileSide)
                    shifted = east;
                else if (d == -kTileSide)
                    shifted = west;
                else if (d > 0)
                    shifted = (centre >> d) | (east << (kTileSide - d));
                else
                    shifted = (centre << -d) | (west >> (kTileSide + d));
                addBit(count, rowSlices, shifted);
            }
        }
        for (int y = 0; y < kTileSide; ++y) {
            // No live cell within range: nothing survives or is born here.
            if (std::none_of(occupied + y, occupied + y + width, [](bool b) { return b; })) {
                t.next[y] = 0;
                continue;
            }
            uint64_t sum[kMaxSlices] = {};
            for (int dy = -r; dy <= r; ++dy)
                addNumber(sum, sumSlices, rows[y + dy + r], rowSlices);
            const uint64_t live = t.live[y];
            t.next[y] = (live & within(sum, sumSlices, bounds.surviveLo, bounds.surviveHi)) |
                        (~live & within(sum, sumSlices, bounds.birthLo, bounds.birthHi));
        }
    }

    int32_t range_;
    std::vector<Tile> tiles_;
    std::vector<int32_t> slots_; // open addressing on tile coordinates
    uint64_t births_ = 0, nextCount_ = 0;
    int32_t cacheX_ = 0, cacheY_ = 0, cacheTile_ = -1;
};

// Neighbourhoods wider than a tile: counts per position in a hash map. Cost
// grows with the square of the range, as the designed walk's does.
class WideIndex {
  public:
    explicit WideIndex(int32_t range) : range_(range) {}

    void build(ConwayLGCell_t* head, const Bounds& bounds, uint64_t& count, ConwayLGCell_t*& tail) {
        for (ConwayLGCell_t* c = head; c; c = c->next) {
            live_.insert(keyOf(c->x, c->y));
            ++count;
            tail = c;
        }
        for (const ConwayLGCell_t* c = head; c; c = c->next)
            forSquare(c->x, c->y, [&](int32_t x, int32_t y) { ++counts_[keyOf(x, y)]; });
        for (auto& [key, count] : counts_) {
            const bool alive = live_.count(key) != 0;
            const int64_t n = count;
            State state = alive
                              ? (n >= bounds.surviveLo && n <= bounds.surviveHi ? kSurvives : kDies)
                              : (n >= bounds.birthLo && n <= bounds.birthHi ? kBorn : kStaysEmpty);
            count = state;
            births_ += state == kBorn;
            nextCount_ += state == kBorn || state == kSurvives;
        }
    }

    uint64_t births() const { return births_; }
    uint64_t nextCount() const { return nextCount_; }

    template <class Emit> bool visit(int32_t x, int32_t y, Emit&& emit) {
        forSquare(x, y, [&](int32_t j, int32_t k) {
            auto it = counts_.find(keyOf(j, k));
            if (it->second == kBorn) {
                it->second = kStaysEmpty;
                emit(j, k);
            }
        });
        auto self = counts_.find(keyOf(x, y));
        const bool survives = self->second == kSurvives;
        self->second = kDies;
        return survives;
    }

  private:
    enum State : int64_t { kStaysEmpty, kDies, kSurvives, kBorn };

    static uint64_t keyOf(int32_t x, int32_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }

    template <class F> void forSquare(int32_t x, int32_t y, F&& f) const {
        for (int64_t j = std::max<int64_t>(int64_t{x} - range_, kMin32);
             j <= std::min<int64_t>(int64_t{x} + range_, kMax32); ++j)
            for (int64_t k = std::max<int64_t>(int64_t{y} - range_, kMin32);
                 k <= std::min<int64_t>(int64_t{y} + range_, kMax32); ++k)
                f(static_cast<int32_t>(j), static_cast<int32_t>(k));
    }

    int32_t range_;
    std::unordered_set<uint64_t> live_;
    std::unordered_map<uint64_t, int64_t> counts_;
    uint64_t births_ = 0, nextCount_ = 0;
};

// Rewrites the list in place: the cells' storage, in list order, receives the
// next generation in its final order (births in slots 0 .. B-1, survivors
// after them), so the next walk is as sequential as this one. A slot written
// before the walk has read it keeps its old position in a ring; such slots
// lie less than B + 1 slots ahead of the walk, so B + 1 entries suffice.
template <class Index>
void rewrite(ConwayLG_t* world, Index& index, uint64_t oldCount, ConwayLGCell_t* oldTail) {
    const uint64_t newCount = index.nextCount();
    const uint64_t births = index.births();
    std::vector<Position> saved(births + 1);
    // Slot q keeps its old position at q mod saved.size(); both writers and
    // the walk move one slot at a time, so each keeps its ring index.
    ConwayLGCell_t* extra = nullptr;
    try {
        for (uint64_t i = oldCount; i < newCount; ++i)
            extra = allocCell(0, 0, extra);
    } catch (...) {
        freeChain(extra);
        throw;
    }
    // Nothing below allocates.
    oldTail->next = extra;

    const std::size_t ringSize = saved.size();
    auto advance = [ringSize](std::size_t& ring) {
        if (++ring == ringSize)
            ring = 0;
    };
    struct Writer {
        ConwayLGCell_t* cell;
        uint64_t slot;
        std::size_t ring;
        ConwayLGCell_t* last;
    };
    Writer born{world->head, 0, 0, nullptr};
    Writer kept{world->head, 0, 0, nullptr};
    for (; kept.slot < births; ++kept.slot) {
        kept.cell = kept.cell->next;
        advance(kept.ring);
    }
    uint64_t read = 0;
    std::size_t readRing = 0;
    auto write = [&](Writer& w, int32_t x, int32_t y) {
        if (w.slot > read && w.slot < oldCount)
            saved[w.ring] = {w.cell->x, w.cell->y};
        w.cell->x = x;
        w.cell->y = y;
        w.cell->dying = 0;
        w.last = w.cell;
        w.cell = w.cell->next;
        ++w.slot;
        advance(w.ring);
    };
    auto writeBirth = [&](int32_t x, int32_t y) { write(born, x, y); };
    for (ConwayLGCell_t* reader = world->head; read < oldCount; reader = reader->next) {
        const bool overwritten = read < born.slot || (read >= births && read < kept.slot);
        const Position p = overwritten ? saved[readRing] : Position{reader->x, reader->y};
        if (index.visit(p.x, p.y, writeBirth))
            write(kept, p.x, p.y);
        ++read;
        advance(readRing);
    }
    ConwayLGCell_t* last = kept.last ? kept.last : born.last;
    if (last) {
        freeChain(last->next);
        last->next = nullptr;
    } else {
        freeChain(world->head);
        world->head = nullptr;
    }
}

} // namespace

void ConwayLG_init(ConwayLG_t* world) {
    world->range = 1;
    world->surviveMin = 2;
    world->surviveMax = 3;
    world->birthMin = 3;
    world->birthMax = 3;
    world->head = nullptr;
}

void ConwayLG_add(ConwayLG_t* world, int32_t x, int32_t y) {
    world->head = allocCell(x, y, world->head);
}

ConwayLGCell_t* ConwayLG_find(const ConwayLG_t* world, int32_t x, int32_t y) {
    for (ConwayLGCell_t* c = world->head; c; c = c->next)
        if (c->x == x && c->y == y)
            return c;
    return nullptr;
}

void ConwayLG_remove(ConwayLG_t* world, int32_t x, int32_t y) {
    for (ConwayLGCell_t** link = &world->head; *link; link = &(*link)->next) {
        ConwayLGCell_t* c = *link;
        if (c->x == x && c->y == y) {
            *link = c->next;
            freeCell(c);
            return;
        }
    }
}

void ConwayLG_removeDying(ConwayLG_t* world) {
    ConwayLGCell_t** link = &world->head;
    while (ConwayLGCell_t* c = *link) {
        if (c->dying) {
            *link = c->next;
            freeCell(c);
        } else {
            link = &c->next;
        }
    }
}

void ConwayLG_clear(ConwayLG_t* world) {
    freeChain(world->head);
    world->head = nullptr;
}

void ConwayLG_copyFrom(ConwayLG_t* destination, const ConwayLG_t* source) {
    // Built aside and spliced on, so a failure leaves the destination alone.
    ConwayLGCell_t* copy = nullptr;
    ConwayLGCell_t* copyTail = nullptr;
    try {
        for (const ConwayLGCell_t* c = source->head; c; c = c->next) {
            copy = allocCell(c->x, c->y, copy);
            if (!copyTail)
                copyTail = copy;
        }
    } catch (...) {
        freeChain(copy);
        throw;
    }
    if (copyTail) {
        copyTail->next = destination->head;
        destination->head = copy;
    }
}

void ConwayLG_step(ConwayLG_t* world) {
    if (!world->head)
        return;
    const int32_t r = world->range;
    if (r <= 0) {
        // A square of one position or none: no cell has a neighbour and
        // nothing is examined for a birth.
        if (world->surviveMin > 0 || world->surviveMax < 0)
            ConwayLG_clear(world);
        return;
    }
    uint64_t count = 0;
    ConwayLGCell_t* tail = nullptr;
    const Bounds bounds = boundsOf(world);
    if (r <= kMaxTileRange) {
        TileIndex index(r);
        index.build(world->head, bounds, count, tail);
        rewrite(world, index, count, tail);
    } else {
        WideIndex index(r);
        index.build(world->head, bounds, count, tail);
        rewrite(world, index, count, tail);
    }
}
