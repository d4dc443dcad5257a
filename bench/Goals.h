// The goals a run's figures are held to. Each figure is measured under a key,
// which the summary prints on its line of figures and the comparison of
// runs (Compare.h) reads it back by.
#pragma once

#include <string>
#include <string_view>

struct Goal {
    std::string_view key;
    std::string_view what;
    std::string_view unit;
    double most;     // met at or below this; 0 for a figure that is no goal
    double moonshot; // met at or below this too, beyond the goal; 0 for none
};

// In the order of the summary. The ticks at 10^6 are each the first step of
// a fresh world; the sparse worlds are timed in rounds beside QuickLife.
inline constexpr Goal kGoals[] = {
    {"inrow_1e6", "steps in a row, 10^6 soup", "walks", 3, 2},
    {"inrow_1e4", "steps in a row, 10^4 soup", "walks", 3, 2},
    {"first_1e6", "first step, 10^6 soup", "walks", 5, 0},
    {"first_1e4", "first step, 10^4 soup", "walks", 5, 0},
    {"tick_1e6_10", "tick at 10^6, scale 10", "walks", 7, 0},
    {"tick_1e6_0.3", "tick at 10^6, scale 0.3", "walks", 7, 0},
    {"tick_1e4_10", "tick at 10^4, scale 10", "walks", 12, 0},
    {"tick_1e4_0.3", "tick at 10^4, scale 0.3", "walks", 12, 0},
    {"acorn_ql", "acorn to 5206 / QuickLife", "x", 2, 1},
    {"gun_ql", "p52 glider gun to 2000 / QuickLife", "x", 2, 1},
    {"puffer_ql", "puffer train to 1000 / QuickLife", "x", 2, 1},
    {"soup_ql", "soup(10^6) per generation / QuickLife", "x", 0, 0},
    {"peak", "peak of a 10^6 step", "bytes/cell", 28, 0},
    {"settled", "after a soup died down, beyond 2 MiB", "bytes/live cell", 48, 0},
};

// "met", "missed", "met, and the moonshot", or "" for a figure.
std::string_view verdict(const Goal& goal, double value);

// The goal's own words: "at most 3 walks", "within 2x", "a figure".
std::string goalText(const Goal& goal);
std::string moonshotText(const Goal& goal);
