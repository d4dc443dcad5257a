// The next generation of the tiles, a row word (TileRow) at a time: which
// rows of a tile a count can reach (kept in the tile's record as need), the
// counts themselves (full adders for range 1, bit slices for any range up to
// a tile's width), and the size of the next generation.
//
// On return a tile's row[y].next is row y of the next generation for each
// row y in its need; every other row of the tile is as it was, and so is
// every live word. Each tile's record names the rows this step changes, for
// the next step.
//
// changesKnown: the tiles hold the generation the last step made, under the
// same range and rule, and their records name the rows that step changed. A
// position none of whose neighbourhood changed then stays as it is, so only
// the rows within range of a change are counted; the others stay as they
// are, and the next generation is read from their live words.
//
// history (with changesKnown): the steps taken in a row before this one, up
// to 2, of the same list (StepStore::Kept::history); a row an edit changed
// since differs from two generations before, in this step and the next (an
// edited or gained tile's rows changed in either are noted so). From 1 the records
// learn which rows differ from two generations before (changed2), from the
// prev words (TileLayout.h); else changed2 is changed. With 2 a row near a
// change but none of whose neighbourhood differs from two generations
// before is not counted: its next generation is what it was in the last,
// its prev word (or its live word, where it did not change). So a period-2
// oscillator costs no count, wherever it is; a row so taken is among
// need and copied.
#pragma once

#include "life/RuleBounds.h"
#include "life/TileMap.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// The forms of the count this build has for the processor it runs on
// (Processor.h): the best the processor can run, or, for the tests, one
// asked for: the baseline (SSE2 where the build has it), POPCNT, or POPCNT
// with AVX. A form the build or the processor lacks gives way to the best
// below it.
enum class CountForm { best, baseline, popcnt, avx };
struct CountFormName {
    const char* name;
    CountForm form;
};
inline constexpr CountFormName kCountFormNames[] = {
    {"best", CountForm::best},
    {"baseline", CountForm::baseline},
    {"popcnt", CountForm::popcnt},
    {"avx", CountForm::avx},
};
void useCountForm(CountForm form);

// count: the cells the tiles hold. Only the tiles numbered in tiles[0 .. n)
// are counted, each once: every other tile must have no row within range of
// a change (with changesKnown, no tile around it changed; without, it and
// the tiles around hold no cell). Answers the next generation's cells.
uint64_t countNext(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown,
                   int history, uint64_t count, const int32_t* tiles, std::size_t n);

} // namespace engine
