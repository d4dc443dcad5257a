// The sections of a benchmark run, in the order they run and by the names
// they are asked for with; each is in a file of its own.
#pragma once

#include "bench/Bench.h"

#include <array>
#include <string_view>

void checkSection(Bench& bench);
void stepSection(Bench& bench);
void tickSection(Bench& bench);
void rulesSection(Bench& bench);
void oracleSection(Bench& bench);
void gollySection(Bench& bench);
void factorSection(Bench& bench);
void memorySection(Bench& bench);

// The check section's own process: its table and a line of figures.
// Returns the exit status.
int checkChild(Bench& bench);

// The factor section's own process, at the options' factor: its table's
// rows and a line of figures. Returns the exit status.
int factorChild(Bench& bench);

struct Section {
    std::string_view name;
    void (*run)(Bench&);
};

inline constexpr std::array<Section, 8> kSections{{{"check", checkSection},
                                                   {"step", stepSection},
                                                   {"tick", tickSection},
                                                   {"factor", factorSection},
                                                   {"rules", rulesSection},
                                                   {"oracle", oracleSection},
                                                   {"golly", gollySection},
                                                   {"memory", memorySection}}};

// The goals against what the sections measured, after them.
void summary(const Bench& bench);
