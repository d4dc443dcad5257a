// The engine's step against the designed list walks, cell for cell as
// multisets, on random soups under many rules.
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/TileLayout.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <sstream>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Rule {
    int32_t range, surviveMin, surviveMax, birthMin, birthMax;
};

std::ostream& operator<<(std::ostream& out, const Rule& r) {
    return out << "rule (" << r.range << ", " << r.surviveMin << ", " << r.surviveMax << ", "
               << r.birthMin << ", " << r.birthMax << ")";
}

// Where a soup's corner goes: around the origin, astride tile edges, far out,
// and against each limit of the coordinates. A soup may run past the upper
// limit; its cells there wrap to the lower one, which puts cells at both
// ends of the coordinate space.
int32_t pickOrigin(std::mt19937& rng, int32_t extent) {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int32_t> jitter(-extent, extent);
    switch (kind(rng)) {
    case 0:
        return jitter(rng);
    case 1:
        return 64 * std::uniform_int_distribution<int32_t>(-3, 3)(rng) - extent / 2 +
               jitter(rng) / 4;
    case 2:
        return std::uniform_int_distribution<int32_t>(-1000000000, 1000000000)(rng);
    case 3:
        return kMax - extent + 1 + std::uniform_int_distribution<int32_t>(0, extent / 2)(rng);
    case 4:
        return kMin + std::uniform_int_distribution<int32_t>(0, extent / 2)(rng);
    default:
        return 0;
    }
}

Cells randomSoup(std::mt19937& rng, int maxSide, int maxCells) {
    std::uniform_int_distribution<int> side(1, maxSide);
    const int w = side(rng), h = side(rng);
    const double density = std::uniform_real_distribution<double>(0.05, 0.7)(rng);
    const int32_t x0 = pickOrigin(rng, w), y0 = pickOrigin(rng, h);
    std::bernoulli_distribution alive(density);
    Cells cells;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (alive(rng))
                cells.emplace_back(static_cast<int32_t>(int64_t{x0} + i),
                                   static_cast<int32_t>(int64_t{y0} + j));
    std::shuffle(cells.begin(), cells.end(), rng);
    if (static_cast<int>(cells.size()) > maxCells)
        cells.resize(maxCells);
    return cells;
}

Rule randomRule(std::mt19937& rng, int32_t range) {
    const int32_t most = (2 * range + 1) * (2 * range + 1);
    std::uniform_int_distribution<int32_t> count(-1, most + 1);
    Rule r{range, count(rng), count(rng), count(rng), count(rng)};
    // Mostly ordered ranges, some empty or reversed ones.
    if (std::bernoulli_distribution(0.8)(rng)) {
        if (r.surviveMin > r.surviveMax)
            std::swap(r.surviveMin, r.surviveMax);
        if (r.birthMin > r.birthMax)
            std::swap(r.birthMin, r.birthMax);
    }
    return r;
}

// Runs both steps for some generations from the same list and stops at the
// first difference.
void compare(const Rule& rule, const Cells& soup, int generations) {
    World engine(soup), oracle(soup);
    for (World* w : {std::addressof(engine), std::addressof(oracle)}) {
        (*w)->range = rule.range;
        (*w)->surviveMin = rule.surviveMin;
        (*w)->surviveMax = rule.surviveMax;
        (*w)->birthMin = rule.birthMin;
        (*w)->birthMax = rule.birthMax;
    }
    for (int g = 1; g <= generations; ++g) {
        ConwayLG_step(&engine);
        ConwayLG_oracleStep(&oracle);
        const Cells got = cellsOf(&engine), want = cellsOf(&oracle);
        if (got != want || anyDying(&engine)) {
            std::ostringstream soupText;
            for (auto [x, y] : soup)
                soupText << " (" << x << "," << y << ")";
            FAIL() << rule << ", generation " << g << ": engine " << got.size()
                   << " cells, designed " << want.size() << " cells; soup:" << soupText.str();
        }
        ASSERT_EQ(engine->range, rule.range);
        ASSERT_EQ(engine->birthMax, rule.birthMax);
    }
}

// Even cases take the fixed rules in turn, odd ones a random rule of one of
// the given ranges (or a fixed one again when none is given).
void compareMany(unsigned seed, int cases, const std::vector<Rule>& fixed,
                 const std::vector<int32_t>& randomRanges, int maxSide, int maxCells,
                 int maxGenerations = 4) {
    std::mt19937 rng(seed);
    for (int i = 0; i < cases; ++i) {
        const Rule rule = (i % 2 == 0 || randomRanges.empty())
                              ? fixed[(i / 2) % fixed.size()]
                              : randomRule(rng, randomRanges[i % randomRanges.size()]);
        const Cells soup = randomSoup(rng, maxSide, maxCells);
        const int generations = std::uniform_int_distribution<int>(1, maxGenerations)(rng);
        compare(rule, soup, generations);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(ConwayLGOracle, ClassicAndOtherRulesOfRangeOne) {
    const std::vector<Rule> rules{
        {1, 2, 3, 3, 3},                                                      // classic
        {1, 2, 3, 3, 6},                                                      // wider birth range
        {1, 1, 5, 3, 4},   {1, 0, 8, 1, 1}, {1, 0, 0, 2, 2}, {1, 3, 2, 3, 3}, // nobody survives
        {1, 2, 3, 4, 2},                                                      // nobody is born
        {1, 2, 3, 0, 2},   // birth range reaching below one
        {1, -1, 100, 1, 8} // everything survives, every reached position is born
    };
    compareMany(1, 1200, rules, {1}, 24, 150);
}

TEST(ConwayLGOracle, RangeTwo) {
    const std::vector<Rule> rules{
        {2, 2, 3, 3, 3}, {2, 4, 8, 5, 7}, {2, 3, 10, 4, 4}, {2, 0, 24, 1, 24}, {2, 6, 12, 1, 3}};
    compareMany(2, 500, rules, {2}, 20, 100);
}

TEST(ConwayLGOracle, OtherRanges) {
    const std::vector<Rule> rules{
        {0, 0, 0, 1, 1}, {0, 1, 1, 0, 1}, {-1, 0, 5, 0, 5}, {-1, 1, 5, 0, 5}, {3, 5, 20, 6, 9}};
    compareMany(3, 150, rules, {0, 3, 4, 7}, 10, 30);
}

TEST(ConwayLGOracle, LargerSoupsAcrossManyTiles) {
    compareMany(4, 6, {{1, 2, 3, 3, 3}, {1, 2, 3, 3, 6}}, {1, 2}, 150, 1200);
}

TEST(ConwayLGOracle, WideNeighbourhoods) {
    // Squares this wide overlap widely, so births are kept few by placing
    // the cells about two ranges apart (or are ruled out by the rule).
    // The tiles reach as far as their row word is wide (TileLayout.h): R,
    // and one beyond it, which the counts road takes.
    constexpr int32_t R = engine::kMaxTileRange;
    struct Case {
        Rule rule;
        Cells soup;
    };
    const Case cases[] = {
        {{R, 0, 3, 2, 2}, {{0, 0}, {2 * R, 2 * R}}}, // as wide as a tile reaches
        {{R, 0, 3, 2, 2}, {{2 * R, 2 * R - 2}, {0, 0}, {-2 * R, 3}}},
        {{33, 1, 9, 2, 3}, {{0, 0}, {66, 66}, {1, 65}, {63, 63}}},
        {{R + 1, 0, 3, 2, 2}, {{0, 0}, {2 * R + 2, 2 * R + 2}}},
        {{R + 1, 0, 3, 2, 2}, {{2 * R + 2, 2 * R}, {0, 0}, {-2 * R - 2, 5}}},
        {{R + 1, 1, 1, 3, 3}, {{0, 0}, {2 * R + 2, 2 * R - 1}, {2, 2 * R + 1}, {2 * R + 3, 0}}},
        {{64, 0, 3, 2, 2}, {{0, 0}, {128, 128}}},
        {{65, 1, 1, 3, 3}, {{0, 0}, {130, 127}, {2, 129}, {131, 0}}},
        {{70, 1, 2, 9, 9}, {{0, 0}, {5, 5}, {70, 70}, {71, 71}, {-70, 3}}},
        {{65, 0, 3, 2, 2}, {{kMax, kMax}, {kMax - 130, kMax - 129}}},
        {{65, 0, 3, 2, 2}, {{kMin, kMin + 1}, {kMin + 130, kMin + 130}}},
    };
    for (const Case& c : cases)
        compare(c.rule, c.soup, 1);
}

} // namespace
