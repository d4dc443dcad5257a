// Which road a step takes, with every road open and with the switch the
// tests use to run through one road alone (StepRoads.h). The road shows in
// what the step leaves in the store for the next one: the planes or the
// tiles keep their index, the counts road keeps nothing. These tests look at
// the roads themselves, so they are left out of the runs through one road.
#include "life/ConwayLG_oracle.h"
#include "life/StepRoads.h"
#include "life/StepStore.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

enum class Kept { planes, tiles, nothing };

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
        Kept kept;
    };
    const Case cases[] = {
        {"a dense world", dense, {}, std::nullopt, Kept::planes},
        {"a sparse world", sparse, {}, std::nullopt, Kept::tiles},
        {"range 2", dense, {2, 2, 3, 3, 3}, std::nullopt, Kept::tiles},
        {"a range wider than a tile", {{0, 0}, {1, 0}}, {65, 0, 3, 2, 2}, std::nullopt,
         Kept::nothing},
        {"range 0", dense, {0, 0, 0, 1, 1}, std::nullopt, Kept::nothing},
        {"a dense world with a twin", twins, {}, std::nullopt, Kept::nothing},
        {"a sparse world with a twin", join(sparse, {sparse[3]}), {}, std::nullopt, Kept::nothing},
        {"a dense world, the planes alone", dense, {}, Road::planes, Kept::planes},
        {"a sparse world, the planes alone", sparse, {}, Road::planes, Kept::nothing},
        {"a dense world, the tiles alone", dense, {}, Road::tiles, Kept::tiles},
        {"a dense world, the counts alone", dense, {}, Road::counts, Kept::nothing},
        {"a sparse world, the counts alone", sparse, {}, Road::counts, Kept::nothing},
        {"range 2, the planes alone", dense, {2, 2, 3, 3, 3}, Road::planes, Kept::nothing},
    };
    for (const Case& c : cases) {
        const OnlyRoad only(c.only);
        engine::StepStore store;
        World engine(c.cells), designed(c.cells);
        setRule(&engine, c.rule);
        setRule(&designed, c.rule);
        engine::stepWorld(store, &engine);
        ConwayLG_oracleStep(&designed);
        EXPECT_EQ(cellsOf(&engine), cellsOf(&designed)) << c.name;
        EXPECT_EQ(keptBy(store, &engine), c.kept) << c.name;
    }
}

} // namespace
