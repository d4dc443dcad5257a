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
// a fresh world, those in a row each step the generation the last one made;
// the worlds beside QuickLife are timed in rounds of ours and QuickLife's.
// A settled soup is held to its goal from 1000 generations on.
inline constexpr Goal kGoals[] = {
    {"inrow_1e6", "steps in a row, 10^6 soup", "walks", 2, 0},
    {"inrow_1e4", "steps in a row, 10^4 soup", "walks", 2.5, 0},
    {"first_1e6", "first step, 10^6 soup", "walks", 5, 0},
    {"first_1e4", "first step, 10^4 soup", "walks", 5, 0},
    {"tick_1e6_10", "tick at 10^6, scale 10", "walks", 7, 0},
    {"tick_1e6_0.3", "tick at 10^6, scale 0.3", "walks", 7, 0},
    {"tick_1e4_10", "tick at 10^4, scale 10", "walks", 12, 0},
    {"tick_1e4_0.3", "tick at 10^4, scale 0.3", "walks", 12, 0},
    {"tickrow_soupA_4000_10", "ticks in a row, soup A after 4000, scale 10", "walks", 2, 0},
    {"tickrow_soupA_4000_0.3", "ticks in a row, soup A after 4000, scale 0.3", "walks", 2, 0},
    {"tickrow_field_10", "ticks in a row, still field, scale 10", "walks", 1.2, 0.2},
    {"tickrow_field_0.3", "ticks in a row, still field, scale 0.3", "walks", 1.2, 0},
    {"soupA_300_ql", "soup A after 300 / QuickLife", "x", 0, 0},
    {"soupA_1000_ql", "soup A after 1000 / QuickLife", "x", 2, 1},
    {"soupA_2000_ql", "soup A after 2000 / QuickLife", "x", 2, 1},
    {"soupA_4000_ql", "soup A after 4000 / QuickLife", "x", 2, 1},
    {"soupA_8000_ql", "soup A after 8000 / QuickLife", "x", 2, 1},
    {"soupA_20000_ql", "soup A after 20000 / QuickLife", "x", 2, 1},
    {"soupB_300_ql", "soup B after 300 / QuickLife", "x", 0, 0},
    {"soupB_1000_ql", "soup B after 1000 / QuickLife", "x", 2, 1},
    {"soupB_2000_ql", "soup B after 2000 / QuickLife", "x", 2, 1},
    {"soupB_4000_ql", "soup B after 4000 / QuickLife", "x", 2, 1},
    {"soupB_8000_ql", "soup B after 8000 / QuickLife", "x", 2, 1},
    {"soupB_20000_ql", "soup B after 20000 / QuickLife", "x", 2, 1},
    {"field_ql", "still field with a glider / QuickLife", "x", 2, 1},
    {"acorn_ql", "acorn to 5206 / QuickLife", "x", 2, 1},
    {"gun_ql", "p52 glider gun to 2000 / QuickLife", "x", 2, 1},
    {"puffer_ql", "puffer train to 1000 / QuickLife", "x", 2, 1},
    {"spacefiller_ql", "spacefiller to 1000 / QuickLife", "x", 0, 0},
    {"soup_ql", "soup(10^6) per generation / QuickLife", "x", 0, 0},
    {"peak", "peak of a 10^6 step", "bytes/cell", 28, 0},
    {"settled", "after a soup died down, beyond 2 MiB", "bytes/live cell", 48, 0},
};

// The worlds timed beside QuickLife, by the key of their figures, in the
// order of the comparison's table.
struct TimedWorld {
    std::string_view key;
    std::string_view what;
};
inline constexpr TimedWorld kTimedWorlds[] = {
    {"soupA_300", "soup A after 300"},      {"soupA_1000", "soup A after 1000"},
    {"soupA_2000", "soup A after 2000"},    {"soupA_4000", "soup A after 4000"},
    {"soupA_8000", "soup A after 8000"},    {"soupA_20000", "soup A after 20000"},
    {"soupB_300", "soup B after 300"},      {"soupB_1000", "soup B after 1000"},
    {"soupB_2000", "soup B after 2000"},    {"soupB_4000", "soup B after 4000"},
    {"soupB_8000", "soup B after 8000"},    {"soupB_20000", "soup B after 20000"},
    {"field", "still field with a glider"}, {"acorn", "acorn to 5206"},
    {"gun", "p52 glider gun to 2000"},      {"puffer", "puffer train to 1000"},
    {"spacefiller", "spacefiller to 1000"}, {"soup", "soup(10^6), 10 generations"},
};

// "met", "missed", "met, and the moonshot", or "" for a figure.
std::string_view verdict(const Goal& goal, double value);

// The goal's own words: "at most 3 walks", "within 2x", "a figure".
std::string goalText(const Goal& goal);
std::string moonshotText(const Goal& goal);
