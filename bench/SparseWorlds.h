// The worlds measured for many generations in a row and set beside
// QuickLife: the 10^6 soup, the sparse patterns people run, a methuselah, a
// gun's stream and a puffer's trail, a spacefiller, and the worlds where
// little changes: settled soups and a still field.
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
// debris grow as they run, and both stay sparse; the spacefiller fills the
// square it grows into with still cells at density 1/2.
inline constexpr SparseWorld kSparseWorlds[] = {
    {"acorn", "acorn", "acorn", nullptr, 5206},
    {"gun", "p52 gun", "p52 glider gun", "Guns/period-52-glider-gun.rle", 2000},
    {"puffer", "puffer", "puffer train", "Puffers/puffer-train.rle", 1000},
    {"spacefiller", "spacefill", "spacefiller", "Breeders/spacefiller.rle", 1000},
};

// A settled soup is timed for 200 generations after 50, the still field,
// where QuickLife's generation is far shorter, for 1000 after 500. Each
// time is a multiple of its warm-up, as QuickLife's stretches must be.
inline constexpr int kSettledWarmUp = 50, kSettledGenerations = 200;
inline constexpr int kFieldWarmUp = 500, kFieldGenerations = 1000;

// soup(10^6) for kSoupGenerations generations, the sparse worlds, those of
// Golly's library where it is installed, the settled soups and the still
// field, with the mean population of the generations they are timed
// through, counted in an untimed run.
std::vector<LongRun> longRuns(Bench& bench);

struct OursRun {
    double ms;    // a generation
    double walks; // a generation over a walk of the list it started from
};

// One run of ours from the world's first generation: the list rebuilt and
// the warm-up stepped untimed, then a walk of the list, then the
// generations timed.
OursRun oursRun(Bench& bench, LongRun& run);
