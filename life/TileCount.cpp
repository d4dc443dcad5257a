// Counting the next generation of the tiles; what the counts leave in the
// tiles' words is in TileCount.h.
#include "life/TileCount.h"

#include "life/BitSlices.h"
#include "life/RowTally.h"
#include "life/SquareCount.h"
#include "life/WordPairs.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// The classic rule on two rows at a time (WordPairs.h), where the processor
// has SSE2 and a row is one of its 64-bit lanes.
#if MAROVINE_SSE2 && MAROVINE_TILE_ROW_BITS == 64
#define MAROVINE_TILE_PAIRS 1
#else
#define MAROVINE_TILE_PAIRS 0
#endif

namespace engine {
namespace {

// What an absent tile and its record read as.
const Tile kEmptyTile{};
const TileInfo kEmptyInfo{};

// Bit-sliced counts: slice s holds bit s of the count at each column.
constexpr int kMaxSlices = 16;

void addBit(TileRow* sum, int slices, TileRow bit) {
    for (int s = 0; s < slices && bit; ++s) {
        const TileRow carry = sum[s] & bit;
        sum[s] ^= bit;
        bit = carry;
    }
}

void addNumber(TileRow* sum, int slices, const TileRow* addend, int addendSlices) {
    TileRow carry = 0;
    for (int s = 0; s < slices; ++s) {
        const TileRow a = s < addendSlices ? addend[s] : 0;
        const TileRow t = sum[s] ^ a;
        const TileRow c = (sum[s] & a) | (t & carry);
        sum[s] = t ^ carry;
        carry = c;
        if (!carry && s + 1 >= addendSlices)
            break;
    }
}

constexpr int bitsFor(int64_t n) {
    return std::bit_width(static_cast<uint64_t>(n));
}

// The widest square the tiles count, that of kMaxTileRange, fits the slices.
static_assert(bitsFor(2 * kMaxTileRange + 1) <= kMaxSlices / 2 &&
              bitsFor(int64_t{2 * kMaxTileRange + 1} * (2 * kMaxTileRange + 1)) <= kMaxSlices);

// One step's counting over the tiles of map, with a Tally of the bits of the
// rows counted (RowTally.h).
template <class Tally> class TileCounter {
  public:
    TileCounter(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown, int history,
                const int32_t* tiles, std::size_t n)
        : map_(map), tiles_(tiles), n_(n), range_(range), bounds_(bounds),
          classic_(isClassic(range, bounds)), changesKnown_(changesKnown),
          twoKnown_(changesKnown && history >= 1), twoBack_(changesKnown && history >= 2),
          nearLeft_(lowRows(range)), nearRight_(highRows(range)) {}

    // The change in the number of cells.
    int64_t run();

  private:
    // Which of a record's sets of rows a reach is of.
    enum class Sets { cells, changed, changed2 };
    // kRange 0: the range is known at run time.
    template <int kRange, Sets kSets> TileRow neededRows(const TileInfo& info) const;
    template <int kRange> void planRows(TileInfo& info) const;
    void countTile(int32_t t);
    template <bool kClassic> void nextRange1(int32_t t, TileRow need);
    template <bool kClassic, bool kSides>
    void countRange1(Tile& tile, const Tile* const* around, TileRow need);
#if MAROVINE_TILE_PAIRS
    template <bool kSides>
    void countClassicInPairs(Tile& tile, const Tile* const* around, TileRow need);
#endif
    template <int kRange> void nextBitSliced(int32_t t, TileRow need);

    // Row y of the tile being counted comes out as next: the cells before
    // and after, and what changed, are noted.
    // kRange1: only the edge columns themselves are near the edges.
    template <bool kRange1> void note(TileRowPair& row, int y, TileRow next) {
        const TileRow live = row.live;
        row.next = next;
        const TileRow turned = next ^ live;
        changed_ |= TileRow{turned != 0} << y;
        if constexpr (kRange1) {
            changedLeft_ |= (turned & 1) << y;
            changedRight_ |= (turned >> (kTileSide - 1)) << y;
        } else {
            changedLeft_ |= TileRow{(turned & nearLeft_) != 0} << y;
            changedRight_ |= TileRow{(turned & nearRight_) != 0} << y;
        }
        tally_.add(live, next);
    }

    TileMap& map_;
    const int32_t* const tiles_; // the tiles to count
    const std::size_t n_;
    const int range_;
    const RuleBounds bounds_;
    const bool classic_;
    const bool changesKnown_;
    const bool twoKnown_; // the prev words hold the generation before the live one
    const bool twoBack_;  // and what differs from two generations before is known
    const TileRow nearLeft_, nearRight_; // columns within range of either edge
    TileRow changed_ = 0, changedLeft_ = 0, changedRight_ = 0; // of the tile being counted
    Tally tally_; // the cells of the rows counted, before and after
};

template <class Tally> int64_t TileCounter<Tally>::run() {
    // Every tile's rows to count first: they follow from what the last step
    // changed, which the counts then overwrite.
    if (range_ == 1) {
        for (std::size_t c = 0; c < n_; ++c)
            planRows<1>(map_.info[tiles_[c]]);
    } else {
        for (std::size_t c = 0; c < n_; ++c)
            planRows<0>(map_.info[tiles_[c]]);
    }
    for (std::size_t c = 0; c < n_; ++c)
        countTile(tiles_[c]);
    return static_cast<int64_t>(tally_.second()) - static_cast<int64_t>(tally_.first());
}

// The rows to count (need) and those to take from the generation before
// (copied).
template <class Tally>
template <int kRange>
void TileCounter<Tally>::planRows(TileInfo& info) const {
    if (!changesKnown_) {
        info.need = neededRows<kRange, Sets::cells>(info);
        info.copied = 0;
        return;
    }
    const TileRow near = neededRows<kRange, Sets::changed>(info);
    const TileRow differ = twoBack_ && near ? neededRows<kRange, Sets::changed2>(info) : near;
    info.need = near & differ;
    info.copied = near & ~differ;
}

template <class Tally> void TileCounter<Tally>::countTile(int32_t t) {
    TileInfo& info = map_.info[t];
    Tile& tile = map_.tiles[t];
    const TilePrev& prev = map_.prevs[t];
    const TileRow need = info.need, copied = info.copied;
    // The rows the last step changed: their prev words hold the generation
    // before.
    const TileRow was = info.changed;
    changed_ = changedLeft_ = changedRight_ = 0;
    for (TileRow rest = copied; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        TileRowPair& row = tile.row[y];
        note<false>(row, y, was >> y & 1 ? prev.row[y] : row.live);
    }
    if (need) {
        if (range_ == 1) {
            if (classic_)
                nextRange1<true>(t, need);
            else
                nextRange1<false>(t, need);
        } else if (range_ == 2) {
            nextBitSliced<2>(t, need);
        } else {
            nextBitSliced<0>(t, need);
        }
    }
    if (twoKnown_) {
        // A row that differs from two generations before changed in this
        // step or in the last; every such row was worked out.
        TileRow two = 0, twoLeft = 0, twoRight = 0;
        for (TileRow rest = (changed_ | was) & (need | copied); rest; rest &= rest - 1) {
            const int y = std::countr_zero(rest);
            const TileRowPair& row = tile.row[y];
            const TileRow differs = row.next ^ (was >> y & 1 ? prev.row[y] : row.live);
            two |= TileRow{differs != 0} << y;
            twoLeft |= TileRow{(differs & nearLeft_) != 0} << y;
            twoRight |= TileRow{(differs & nearRight_) != 0} << y;
        }
        // An edit since the last step made a generation that did not follow
        // from the one before it: a row it changed, in either step, is
        // counted again in the next step, not taken from two generations
        // before. The rows it changed are among those the last step did
        // (markEdited, TileLayout.h).
        if (info.edited || info.gained) {
            two |= changed_ | was;
            twoLeft |= changedLeft_ | info.changedLeft;
            twoRight |= changedRight_ | info.changedRight;
        }
        info.changed2 = two;
        info.changed2Left = twoLeft;
        info.changed2Right = twoRight;
    } else {
        info.changed2 = changed_;
        info.changed2Left = changedLeft_;
        info.changed2Right = changedRight_;
    }
    info.changed = changed_;
    info.changedLeft = changedLeft_;
    info.changedRight = changedRight_;
    info.need = need | copied;
}

// The rows of a tile where a count can reach a live cell: within range of a
// live row of the tile or of the tiles beside it, or near the top or bottom
// edge when the tiles above or below have cells near that edge. Where the
// changes are known, the same with the rows that changed instead: a count
// elsewhere would find what the last one found.
template <class Tally>
template <int kRange, typename TileCounter<Tally>::Sets kSets>
TileRow TileCounter<Tally>::neededRows(const TileInfo& info) const {
    const int r = kRange > 0 ? kRange : range_;
    auto tile = [&](int k) -> const TileInfo& {
        const int32_t n = info.around[k];
        return n == kNoTile ? kEmptyInfo : map_.info[n];
    };
    // Cells of the tiles beside count only near the shared edge.
    auto rows = [&](int k) {
        if constexpr (kSets == Sets::cells)
            return tile(k).rows;
        else if constexpr (kSets == Sets::changed)
            return tile(k).changed;
        else
            return tile(k).changed2;
    };
    auto right = [&](int k) {
        if constexpr (kSets == Sets::cells)
            return tile(k).rightRows;
        else if constexpr (kSets == Sets::changed)
            return tile(k).changedRight;
        else
            return tile(k).changed2Right;
    };
    auto left = [&](int k) {
        if constexpr (kSets == Sets::cells)
            return tile(k).leftRows;
        else if constexpr (kSets == Sets::changed)
            return tile(k).changedLeft;
        else
            return tile(k).changed2Left;
    };
    const TileRow beside = right(3) | rows(4) | left(5);
    const TileRow above = right(0) | rows(1) | left(2);
    const TileRow below = right(6) | rows(7) | left(8);
    TileRow need = widen(beside, r);
    if (above & highRows(r))
        need |= lowRows(r);
    if (below & lowRows(r))
        need |= highRows(r);
    return need;
}

// Range 1 with full adders: each row's three columns summed into two bits,
// three such rows into the four bits of a count from 0 to 9. Most tiles of a
// sparse world have no cell on the edge columns of the tiles beside them;
// their rows are then summed without those words.
template <class Tally>
template <bool kClassic>
void TileCounter<Tally>::nextRange1(int32_t t, TileRow need) {
    const TileInfo& info = map_.info[t];
    const Tile* around[9];
    for (int k = 0; k < 9; ++k) {
        const int32_t n = info.around[k];
        around[k] = n == kNoTile ? &kEmptyTile : &map_.tiles[n];
    }
    auto columns = [&](int k) {
        const int32_t n = info.around[k];
        return n == kNoTile ? TileRow{0} : map_.info[n].columns;
    };
    const TileRow westEdge = columns(0) | columns(3) | columns(6);
    const TileRow eastEdge = columns(2) | columns(5) | columns(8);
    const bool sides = ((westEdge & highRows(1)) | (eastEdge & lowRows(1))) != 0;
#if MAROVINE_TILE_PAIRS
    if constexpr (kClassic) {
        if (sides)
            countClassicInPairs<true>(map_.tiles[t], around, need);
        else
            countClassicInPairs<false>(map_.tiles[t], around, need);
        return;
    }
#endif
    if (sides)
        countRange1<kClassic, true>(map_.tiles[t], around, need);
    else
        countRange1<kClassic, false>(map_.tiles[t], around, need);
}

// kSides: whether the tiles beside can hold a cell on the shared edge.
template <class Tally>
template <bool kClassic, bool kSides>
void TileCounter<Tally>::countRange1(Tile& tile, const Tile* const* around, TileRow need) {
    // Row y of the band of tiles above (0), beside (3) or below (6).
    auto sumOf = [&](int band, int y) {
        const TileRow centre = around[band + 1]->row[y].live;
        if constexpr (kSides)
            return rowSum(around[band]->row[y].live, centre, around[band + 2]->row[y].live);
        else
            return rowSum<TileRow>(0, centre, 0);
    };
    while (need) {
        const int first = std::countr_zero(need);
        const int end = first + std::countr_one(need >> first);
        need = end >= kTileSide ? 0 : need & (kAllRows << end);
        RowSum<TileRow> above = first == 0 ? sumOf(0, kTileSide - 1) : sumOf(3, first - 1);
        RowSum<TileRow> here = sumOf(3, first);
        for (int y = first; y < end; ++y) {
            const RowSum<TileRow> below = y + 1 < kTileSide ? sumOf(3, y + 1) : sumOf(6, 0);
            note<true>(tile.row[y], y,
                       nextOf<kClassic>(above, here, below, tile.row[y].live, bounds_));
            above = here;
            here = below;
        }
    }
}

#if MAROVINE_TILE_PAIRS
// Which of two rows turned, from the movemask of their 32-bit halves that
// stayed as they were: bit 0 row y, bit 1 row y + 1.
constexpr uint8_t kRowsTurned[16] = {3, 3, 3, 2, 3, 3, 3, 2, 3, 3, 3, 2, 1, 1, 1, 0};

// countRange1 under the classic rule, rows y and y + 1 at once: the sums of
// rows y + 1 and y + 2 are worked out together, and those of rows y and y + 1
// taken from them and from the two before.
template <class Tally>
template <bool kSides>
void TileCounter<Tally>::countClassicInPairs(Tile& tile, const Tile* const* around, TileRow need) {
    // The live words of rows r and r + 1 (r from -1 to 64) of the tiles in
    // column c (0 west, 1 this one, 2 east), beyond the tile from those above
    // or below.
    auto word = [&](int c, int r) -> uint64_t {
        const int band = r < 0 ? 0 : (r < kTileSide ? 3 : 6);
        return around[band + c]->row[r & kTileMask].live;
    };
    auto pair = [&](int c, int r) {
        if (r >= 0 && r + 1 < kTileSide) {
            const TileRowPair* row = &around[3 + c]->row[r];
            const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&row[0].live));
            return _mm_castpd_si128(
                _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(&row[1].live)));
        }
        return _mm_set_epi64x(static_cast<int64_t>(word(c, r + 1)),
                              static_cast<int64_t>(word(c, r)));
    };
    struct Sums {
        RowSumPair sum;
        __m128i centre;
    };
    auto sums = [&](int r) {
        const __m128i centre = pair(1, r);
        if constexpr (kSides)
            return Sums{rowSumPair(pair(0, r), centre, pair(2, r)), centre};
        else
            return Sums{rowSumPair(_mm_setzero_si128(), centre, _mm_setzero_si128()), centre};
    };
    // The high lane of a and the low lane of b.
    auto between = [](__m128i a, __m128i b) {
        return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(a), _mm_castsi128_pd(b), 1));
    };
    // Rows y and y + 1 from the sums of rows y - 1 and y (a) and of y + 1 and
    // y + 2 (b); kBoth: row y + 1 is counted too.
    auto count = [&]<bool kBoth>(int y, const Sums& a, const Sums& b) {
        const RowSumPair here{between(a.sum.ones, b.sum.ones), between(a.sum.twos, b.sum.twos)};
        const __m128i live = between(a.centre, b.centre);
        __m128i next = classicNextPair(a.sum, here, b.sum, live);
        if constexpr (!kBoth)
            next = _mm_and_si128(next, _mm_set_epi64x(0, -1));
        TileRowPair* row = &tile.row[y];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&row[0].next), next);
        if constexpr (kBoth)
            _mm_storeh_pd(reinterpret_cast<double*>(&row[1].next), _mm_castsi128_pd(next));
        __m128i turned = _mm_xor_si128(next, live);
        if constexpr (!kBoth)
            turned = _mm_and_si128(turned, _mm_set_epi64x(0, -1));
        const int still =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(turned, _mm_setzero_si128())));
        changed_ |= TileRow{kRowsTurned[still]} << y;
        changedLeft_ |= TileRow(_mm_movemask_pd(_mm_castsi128_pd(_mm_slli_epi64(turned, 63)))) << y;
        changedRight_ |= TileRow(_mm_movemask_pd(_mm_castsi128_pd(turned))) << y;
        tally_.add(row[0].live, row[0].next);
        if constexpr (kBoth)
            tally_.add(row[1].live, row[1].next);
    };
    while (need) {
        const int first = std::countr_zero(need);
        const int end = first + std::countr_one(need >> first);
        need = end >= kTileSide ? 0 : need & (kAllRows << end);
        Sums a = sums(first - 1);
        int y = first;
        for (; y + 1 < end; y += 2) {
            const Sums b = sums(y + 1);
            count.template operator()<true>(y, a, b);
            a = b;
        }
        if (y < end)
            count.template operator()<false>(y, a, sums(y + 1));
    }
}
#endif

// Any range up to a tile's width. kRange 0: the range is known at run time.
template <class Tally>
template <int kRange>
void TileCounter<Tally>::nextBitSliced(int32_t t, TileRow need) {
    const int r = kRange > 0 ? kRange : range_;
    const int width = 2 * r + 1;
    const int rowSlices = bitsFor(width);
    const int sumSlices = bitsFor(int64_t{width} * width);
    const TileInfo& info = map_.info[t];
    auto word = [&](int vx, int row) {
        const int vy = row < 0 ? -1 : (row >= kTileSide ? 1 : 0);
        const int32_t n = info.around[3 * (vy + 1) + vx + 1];
        return n == kNoTile ? TileRow{0} : map_.tiles[n].row[row - vy * kTileSide].live;
    };
    // Row counts for rows -r .. kTileSide - 1 + r: live cells in columns x - r .. x + r.
    TileRow rows[kTileSide + 2 * kMaxTileRange][kMaxSlices / 2];
    bool occupied[kTileSide + 2 * kMaxTileRange];
    const TileRow wanted = widen(need, r);
    for (int row = -r; row < kTileSide + r; ++row) {
        TileRow* count = rows[row + r];
        std::fill(count, count + rowSlices, 0);
        occupied[row + r] = false;
        // Rows outside the tile feed only the rows within r of its edge.
        if (row >= 0 && row < kTileSide && !(wanted >> row & 1))
            continue;
        const TileRow west = word(-1, row), centre = word(0, row), east = word(1, row);
        occupied[row + r] = (west | centre | east) != 0;
        if (!occupied[row + r])
            continue;
        for (int d = -r; d <= r; ++d) {
            TileRow shifted;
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
    Tile& tile = map_.tiles[t];
    for (TileRow rest = need; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        if (std::none_of(occupied + y, occupied + y + width, [](bool b) { return b; }))
            continue;
        TileRow sum[kMaxSlices] = {};
        for (int dy = -r; dy <= r; ++dy)
            addNumber(sum, sumSlices, rows[y + dy + r], rowSlices);
        const TileRow live = tile.row[y].live;
        note<false>(tile.row[y], y,
                    (live & within(sum, sumSlices, bounds_.surviveLo, bounds_.surviveHi)) |
                        (~live & within(sum, sumSlices, bounds_.birthLo, bounds_.birthHi)));
    }
}

#if MAROVINE_POPCNT_AT_RUN_TIME
// The whole count, every function it calls inlined into it, built for a
// processor with POPCNT, and again for one that has AVX as well: the pair
// count's SSE2 instructions then take their three-operand forms, and the
// copies of registers between them go.
[[gnu::target("popcnt"), gnu::flatten]] int64_t
countWithPopcnt(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown, int history,
                const int32_t* tiles, std::size_t n) {
    return TileCounter<PairTally<true>>(map, range, bounds, changesKnown, history, tiles, n).run();
}

[[gnu::target("popcnt,avx"), gnu::flatten]] int64_t
countWithAvx(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown, int history,
             const int32_t* tiles, std::size_t n) {
    return TileCounter<PairTally<true>>(map, range, bounds, changesKnown, history, tiles, n).run();
}
#endif

CountForm formAskedFor = CountForm::best;

} // namespace

void useCountForm(CountForm form) {
    formAskedFor = form;
}

uint64_t countNext(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown,
                   int history, uint64_t count, const int32_t* tiles, std::size_t n) {
#if MAROVINE_POPCNT_AT_RUN_TIME
    static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
    static const bool hasAvx = hasPopcnt && __builtin_cpu_supports("avx");
    const CountForm f = formAskedFor;
    const bool avx = hasAvx && (f == CountForm::best || f == CountForm::avx);
    const bool popcnt = hasPopcnt && f != CountForm::baseline;
    if (avx)
        return static_cast<uint64_t>(static_cast<int64_t>(count) +
                                     countWithAvx(map, range, bounds, changesKnown, history, tiles, n));
    if (popcnt)
        return static_cast<uint64_t>(static_cast<int64_t>(count) +
                                     countWithPopcnt(map, range, bounds, changesKnown, history, tiles, n));
#endif
    return static_cast<uint64_t>(
        static_cast<int64_t>(count) +
        TileCounter<PairTally<false>>(map, range, bounds, changesKnown, history, tiles, n).run());
}

} // namespace engine
