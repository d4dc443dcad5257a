// The worlds in which most cells do not change from one generation to the
// next: what a random soup leaves behind at several ages, and a field of
// still lifes with one glider. A settled soup is scattered still lifes and
// oscillators, with gliders flying out ever further.
#pragma once

#include "bench/Bench.h"

#include <cstdint>

struct SettledSoup {
    const char* name; // in the keys and the tables
    uint64_t seed;
};
inline constexpr SettledSoup kSettledSoups[] = {{"A", 1}, {"B", 2}};
inline constexpr int kSettledSide = 1414; // the random square the soups start as
inline constexpr int kSettledAges[] = {300, 1000, 2000, 4000, 8000, 20000};

// The soup whose window ticks are measured in a row.
inline constexpr int kTickedAge = 4000;

// 250 000 blocks: 10^6 still cells.
inline constexpr int kFieldBlocksPerSide = 500;

// "soupA_4000".
std::string settledKey(const SettledSoup& soup, int age);

// The soup after `age` generations, made once. It is stepped by QuickLife
// where bgolly is installed, as that takes a second; without it, or should
// it fail, by our own step.
const Cells& settledSoup(Bench& bench, const SettledSoup& soup, int age);

const Cells& stillField(Bench& bench);
