// Which road a step takes, with every road open and with the switch the
// tests use to run through one road alone (RoadChoice.h), and what it leaves
// in the store for the next step: the planes or the tiles keep their index,
// the counts road keeps nothing. These tests look at the roads themselves,
// so they are left out of the runs through one road.
#include "life/ConwayLG_oracle.h"
#include "life/RoadChoice.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace engine {

// A failure names the road.
void PrintTo(Road road, std::ostream* out) {
    for (const RoadName& r : kRoadNames)
        if (r.road == road)
            *out << r.name;
}

} // namespace engine

namespace {

enum class Kept { planes, tiles, nothing };

void PrintTo(Kept kept, std::ostream* out) {
    *out << (kept == Kept::planes ? "planes" : kept == Kept::tiles ? "tiles" : "nothing");
}

Kept keptBy(const engine::StepStore& store, const ConwayLG_t* world) {
    const engine::StepStore::Kept* kept = store.keptOf(world);
    return !kept ? Kept::nothing : kept->flat ? Kept::planes : Kept::tiles;
}

// Lets every road through again, even when an assertion ends a test early.
struct OnlyRoad {
    explicit OnlyRoad(std::optional<engine::Road> road) { engine::takeOnlyRoad(road); }
    ~OnlyRoad() { engine::takeOnlyRoad(std::nullopt); }
};

Cells join(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A road that declined every world would pass every suite run through it
// alone, the counts road taking what it left: the rows with a road alone
// show that it takes a world.
TEST(ConwayLGRoadChoice, EachWorldTakesItsRoadAndTheSwitchSendsItAnother) {
    using engine::Road;
    const Cells dense = soup(51, 40, 0.4);
    const Cells sparse = join(soup(52, 20, 0.4), soup(53, 20, 0.4, 5000, 5000));
    const Cells twins = join(dense, {dense[7]});
    struct Case {
        const char* name;
        Cells cells;
        Rule rule;
        std::optional<Road> only;
        Road took;
        Kept kept;
    };
    const Case cases[] = {
        {"a dense world", dense, {}, std::nullopt, Road::planes, Kept::planes},
        {"a sparse world", sparse, {}, std::nullopt, Road::tiles, Kept::tiles},
        {"range 2", dense, {2, 2, 3, 3, 3}, std::nullopt, Road::tiles, Kept::tiles},
        // The tiles reach as far as their row word is wide (TileLayout.h).
        {"the widest range of the tiles", {{0, 0}, {1, 0}}, {engine::kMaxTileRange, 0, 3, 2, 2},
         std::nullopt, Road::tiles, Kept::tiles},
        {"a range wider than a tile", {{0, 0}, {1, 0}}, {engine::kMaxTileRange + 1, 0, 3, 2, 2},
         std::nullopt, Road::counts, Kept::nothing},
        {"range 0", dense, {0, 0, 0, 1, 1}, std::nullopt, Road::counts, Kept::nothing},
        {"a dense world with a twin", twins, {}, std::nullopt, Road::counts, Kept::nothing},
        {"a sparse world with a twin", join(sparse, {sparse[3]}), {}, std::nullopt, Road::counts,
         Kept::nothing},
        {"a dense world, the planes alone", dense, {}, Road::planes, Road::planes, Kept::planes},
        {"a sparse world, the planes alone", sparse, {}, Road::planes, Road::counts,
         Kept::nothing},
        {"a dense world, the tiles alone", dense, {}, Road::tiles, Road::tiles, Kept::tiles},
        {"a dense world, the counts alone", dense, {}, Road::counts, Road::counts, Kept::nothing},
        {"a sparse world, the counts alone", sparse, {}, Road::counts, Road::counts,
         Kept::nothing},
        {"range 2, the planes alone", dense, {2, 2, 3, 3, 3}, Road::planes, Road::counts,
         Kept::nothing},
    };
    for (const Case& c : cases) {
        const OnlyRoad only(c.only);
        engine::StepStore store;
        World engine(c.cells), designed(c.cells);
        setRule(&engine, c.rule);
        setRule(&designed, c.rule);
        EXPECT_EQ(engine::stepWorld(store, &engine), c.took) << c.name;
        ConwayLG_oracleStep(&designed);
        EXPECT_EQ(cellsOf(&engine), cellsOf(&designed)) << c.name;
        EXPECT_EQ(keptBy(store, &engine), c.kept) << c.name;
    }
}

// life/CMakeLists.txt runs the designed walks' suites through each road of
// its own list: a road missing there would never be run alone, and nothing
// else would fail.
TEST(ConwayLGRoadChoice, EveryRoadIsRunAlone) {
    std::vector<std::string_view> run;
    for (std::string_view list = MAROVINE_ROADS_RUN_ALONE; !list.empty();) {
        const std::size_t comma = std::min(list.find(','), list.size());
        run.push_back(list.substr(0, comma));
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    std::vector<std::string_view> named;
    for (const engine::RoadName& r : engine::kRoadNames)
        named.push_back(r.name);
    std::sort(run.begin(), run.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(run, named);
}

// Between steps a kept tile's live words are zero outside the rows its
// record names and its next words zero throughout, and every other tile is
// zero: the next list placed there must start from nothing. Held after every
// step of sparse worlds whose rows empty, with the rule changing now and
// then, and after another world has taken the tiles over.
TEST(ConwayLGRoadTiles, TheTilesAreZeroBeyondWhatTheirRecordsName) {
    auto check = [](const engine::StepStore& store, int step) {
        const engine::StepStore::Kept* kept = store.hasKept ? &store.kept : nullptr;
        const int32_t count = kept && !kept->flat ? kept->spread.count : 0;
        for (std::size_t t = 0; t < store.tiles.size(); ++t) {
            const engine::TileInfo* info = static_cast<int32_t>(t) < count ? &store.info[t] : nullptr;
            for (int y = 0; y < engine::kTileSide; ++y) {
                const engine::TileRowPair& row = store.tiles[t].row[y];
                if (!info || !(info->rows >> y & 1)) {
                    ASSERT_EQ(row.live, 0u) << "step " << step << ", tile " << t << ", row " << y;
                }
                ASSERT_EQ(row.next, 0u) << "step " << step << ", tile " << t << ", row " << y;
            }
        }
    };
    const Rule rules[] = {{}, {1, 2, 3, 3, 6}, {1, 1, 2, 3, 3}};
    engine::StepStore store;
    // Two cells that die far from anything, and then the rule changes: the
    // step under the new rule counts only near the cells there are.
    World pair({{10, 10}, {11, 10}, {5000, 5000}, {5001, 5000}, {5000, 5001}, {5001, 5001},
                {-5000, 5000}, {-4999, 5000}, {-5000, 5001}, {-4999, 5001}});
    engine::stepWorld(store, &pair);
    check(store, 1);
    setRule(&pair, rules[1]);
    engine::stepWorld(store, &pair);
    ASSERT_EQ(keptBy(store, &pair), Kept::tiles);
    check(store, 2);
    for (int trial = 0; trial < 6; ++trial) {
        // Blinkers and gliders that die on one another, and a block far off
        // to keep the world sparse.
        World world(join(join(soup(60 + trial, 30, 0.25, 50, 50), soup(70 + trial, 20, 0.3, 130, 40)),
                         {{5000, 5000}, {5001, 5000}, {5000, 5001}, {5001, 5001}}));
        for (int g = 0; g < 30; ++g) {
            setRule(&world, rules[(g / 4 + trial) % 3]);
            engine::stepWorld(store, &world);
            check(store, g);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    World other(soup(80, 40, 0.3, -3000, 0));
    engine::stepWorld(store, &other);
    check(store, 0);
}

} // namespace
