// The worlds measured for many generations in a row and set beside
// QuickLife: the 10^6 soup, and the sparse patterns people run, a
// methuselah, a gun's stream and a puffer's trail.
#pragma once

#include "bench/Bench.h"

// Where Debian's golly package keeps Golly's pattern library of Life.
inline constexpr const char* kGollyLifePatterns = "/usr/share/golly/Patterns/Life";

// The 10^6 soup run kSoupGenerations generations in a row, ms per
// generation, once a run.
void measureSoupGenerations(Bench& bench);

// The acorn to generation 5206, and, where Golly's pattern library is
// installed, its period-52 glider gun to 2000 and its puffer train to 1000;
// once a run.
void measureSparse(Bench& bench);
