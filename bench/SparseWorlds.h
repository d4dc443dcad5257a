// The worlds measured for many generations in a row and set beside
// QuickLife: the 10^6 soup, and the sparse patterns people run, a
// methuselah, a gun's stream and a puffer's trail.
#pragma once

#include "bench/Bench.h"
#include "bench/Golly.h"

struct SparseWorld {
    const char* key;  // in the summary's figures
    const char* name; // in the tables
    const char* what; // in the sentences
    const char* file; // in Golly's library, or none for the acorn
    int generations;
};

// The acorn first; the gun's stream of gliders and the puffer's trail of
// debris grow as they run, and both stay sparse.
inline constexpr SparseWorld kSparseWorlds[] = {
    {"acorn", "acorn", "acorn", nullptr, 5206},
    {"gun", "p52 gun", "p52 glider gun", "Guns/period-52-glider-gun.rle", 2000},
    {"puffer", "puffer", "puffer train", "Puffers/puffer-train.rle", 1000},
};

// soup(10^6) for kSoupGenerations generations, then the sparse worlds, those
// of Golly's library where it is installed, with the mean population of the
// generations they are stepped through, counted in an untimed run.
std::vector<LongRun> longRuns(Bench& bench);

// One run of ours from the world's first generation, in ms a generation;
// the list is rebuilt untimed first.
double oursMsPerGeneration(Bench& bench, LongRun& run);
