// The worlds measured for many generations in a row and set beside
// QuickLife: the 10^6 soup, and the sparse patterns people run, a
// methuselah, a gun's stream and a puffer's trail.
#pragma once

#include "bench/Bench.h"
#include "bench/Golly.h"

struct SparseWorld {
    const char* name; // in the tables
    const char* what; // in the sentences
    const char* file; // in Golly's library, or none for the acorn
    int generations;
};

// The acorn first; the gun's stream of gliders and the puffer's trail of
// debris grow as they run, and both stay sparse.
inline constexpr SparseWorld kSparseWorlds[] = {
    {"acorn", "acorn", nullptr, 5206},
    {"p52 gun", "p52 glider gun", "Guns/period-52-glider-gun.rle", 2000},
    {"puffer", "puffer train", "Puffers/puffer-train.rle", 1000},
};

// The 10^6 soup run kSoupGenerations generations in a row, ms per
// generation, once a run.
void measureSoupGenerations(Bench& bench);

// The sparse worlds, those of Golly's library where it is installed; once
// a run.
void measureSparse(Bench& bench);
