// Holds the engine's step to the designed list walks on worlds decoded from
// the fuzzer's bytes, cell by cell and in order, after every generation.
//
// Input, read front to back (missing bytes read as zero):
//   1 byte   generations - 1 in the low two bits
//   1 byte   range: a byte b below 0x80 gives b & 3 (half of all bytes take
//            the quick small ranges); below 0xC7, b - 0x80 (0 to 70);
//            otherwise the next 4 bytes (little-endian int32 v) give the
//            negative range v or ~v
//   4 times  surviveMin, surviveMax, birthMin, birthMax: a byte b below 0xF0
//            is b - 16; otherwise the next 4 bytes are the int32
//   3 bytes per cell, up to 64 cells: anchors, x offset, y offset. Anchor bits
//            (x in bits 0-1, y in bits 2-3): 0 the origin plus the offset as
//            int8; 1 the upper limit minus the offset; 2 the lower limit plus
//            the offset; 3 the previous cell plus the offset as int8, wrapping
//            round the ends. A position already taken is skipped.
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr size_t kMaxCells = 64;
constexpr int32_t kMaxRange = 70;
// What the designed step may spend on one input, all generations together:
// list visits, and positions examined (each costs any step some work). Wide
// squares thus keep few cells and generations.
constexpr double kVisitBudget = 1e6;
constexpr double kReachBudget = 4e4;

struct Rule {
    int32_t range, surviveMin, surviveMax, birthMin, birthMax;
};

struct Position {
    int32_t x, y;
    bool operator==(const Position&) const = default;
};

class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t{byte()} << (8 * i);
        return static_cast<int32_t>(v);
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

int32_t decodeRange(Bytes& in) {
    const uint8_t b = in.byte();
    if (b < 0x80)
        return b & 3;
    if (b <= 0x80 + kMaxRange)
        return b - 0x80;
    const int32_t v = in.int32();
    return v < 0 ? v : ~v;
}

int32_t decodeCount(Bytes& in) {
    const uint8_t b = in.byte();
    return b < 0xF0 ? int32_t{b} - 16 : in.int32();
}

int32_t decodeCoordinate(unsigned anchor, uint8_t offset, int32_t previous) {
    const auto signedOffset = static_cast<int8_t>(offset);
    switch (anchor & 3) {
    case 0:
        return signedOffset;
    case 1:
        return kMax - offset;
    case 2:
        return kMin + offset;
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(previous) +
                                    static_cast<uint32_t>(int32_t{signedOffset}));
    }
}

std::vector<Position> listOf(const ConwayLG_t* world) {
    std::vector<Position> cells;
    for (const ConwayLGCell_t* c = world->head; c; c = c->next)
        cells.push_back({c->x, c->y});
    return cells;
}

struct Cost {
    double visits = 0, reach = 0;
    Cost& operator+=(const Cost& c) {
        visits += c.visits;
        reach += c.reach;
        return *this;
    }
    bool withinBudget() const { return visits <= kVisitBudget && reach <= kReachBudget; }
};

// Upper bounds on the list visits of one designed step, and the positions it
// examines. Each cell counts its neighbours; each position of its square
// costs a look-up in the world and a count, and, where the rule allows a
// birth there, a look-up among the births found so far. A birth that needs
// two or more cells in reach can only be where two squares overlap.
Cost oracleCost(const std::vector<Position>& cells, const Rule& rule) {
    const double n = static_cast<double>(cells.size());
    Cost cost{n * n, 0};
    if (rule.range < 0 || cells.empty())
        return cost;
    const int64_t side = 2 * int64_t{rule.range} + 1;
    const double reached = n * static_cast<double>(side * side);
    cost.visits += 2 * reached * n;
    cost.reach = reached;
    // The count at a position reached from a cell lies in 1..n.
    const int64_t lo = std::max<int64_t>(rule.birthMin, 1);
    const int64_t hi = std::min<int64_t>(rule.birthMax, static_cast<int64_t>(cells.size()));
    if (!cost.withinBudget() || lo > hi)
        return cost;

    int64_t x0 = kMax, x1 = kMin, y0 = kMax, y1 = kMin;
    for (const Position& p : cells) {
        x0 = std::min<int64_t>(x0, p.x);
        x1 = std::max<int64_t>(x1, p.x);
        y0 = std::min<int64_t>(y0, p.y);
        y1 = std::max<int64_t>(y1, p.y);
    }
    double candidates = reached;
    double births = std::min(reached, static_cast<double>(x1 - x0 + side) *
                                          static_cast<double>(y1 - y0 + side));
    if (lo >= 2) {
        double overlap = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const int64_t ox = side - std::abs(int64_t{cells[i].x} - cells[j].x);
                const int64_t oy = side - std::abs(int64_t{cells[i].y} - cells[j].y);
                if (ox > 0 && oy > 0)
                    overlap += static_cast<double>(ox * oy);
            }
        }
        candidates = std::min(candidates, 2 * overlap);
        births = std::min(births, overlap);
    }
    cost.visits += candidates * births;
    return cost;
}

// Near the limits as the test tables write them.
std::string coordinateText(int32_t v) {
    if (v >= kMax - 1000)
        return v == kMax ? "kMax" : "kMax - " + std::to_string(kMax - v);
    if (v <= kMin + 1000)
        return v == kMin ? "kMin" : "kMin + " + std::to_string(int64_t{v} - kMin);
    return std::to_string(v);
}

void printCells(const char* name, const std::vector<Position>& cells) {
    std::fprintf(stderr, "%s (%zu cells, front to back): {", name, cells.size());
    constexpr size_t kShown = 200;
    for (size_t i = 0; i < cells.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s{%s, %s}", i ? ", " : "", coordinateText(cells[i].x).c_str(),
                     coordinateText(cells[i].y).c_str());
    std::fprintf(stderr, "%s}\n", cells.size() > kShown ? ", ..." : "");
}

struct Difference {
    const char* what = nullptr;
    size_t at = 0; // list index
};

[[noreturn]] void fail(const Difference& d, const Rule& rule, const std::vector<Position>& start,
                       int generation, int generations, const ConwayLG_t* engine,
                       const std::vector<Position>& designed) {
    std::fprintf(stderr,
                 "\nstep differs from the designed one: %s at cell %zu, generation %d of %d\n",
                 d.what, d.at, generation, generations);
    std::fprintf(stderr, "rule {%d, %d, %d, %d, %d}\n", rule.range, rule.surviveMin,
                 rule.surviveMax, rule.birthMin, rule.birthMax);
    printCells("start", start);
    printCells("engine", listOf(engine));
    printCells("designed", designed);
    std::abort();
}

void setUp(ConwayLG_t* world, const Rule& rule, const std::vector<Position>& frontToBack) {
    ConwayLG_init(world);
    world->range = rule.range;
    world->surviveMin = rule.surviveMin;
    world->surviveMax = rule.surviveMax;
    world->birthMin = rule.birthMin;
    world->birthMax = rule.birthMax;
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        ConwayLG_add(world, it->x, it->y);
}

Difference difference(const ConwayLG_t* engine, const std::vector<Position>& designed,
                      const Rule& rule) {
    if (engine->range != rule.range || engine->surviveMin != rule.surviveMin ||
        engine->surviveMax != rule.surviveMax || engine->birthMin != rule.birthMin ||
        engine->birthMax != rule.birthMax)
        return {"the rule fields changed"};
    const ConwayLGCell_t* a = engine->head;
    size_t at = 0;
    for (; a && at < designed.size(); a = a->next, ++at) {
        if (a->x != designed[at].x || a->y != designed[at].y)
            return {"the lists differ", at};
        if (a->dying)
            return {"a cell is left dying", at};
    }
    return a || at < designed.size() ? Difference{"the lists differ in length", at}
                                     : Difference{};
}

// One cell kept for the whole run, as the window keeps its drawn pattern: the
// cell pool then keeps its memory between inputs rather than getting and
// returning it for each, which under the sanitizers costs more than a step.
ConwayLG_t keeper;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ConwayLG_init(&keeper);
    ConwayLG_add(&keeper, 0, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int generations = 1 + (in.byte() & 3);
    Rule rule{};
    rule.range = decodeRange(in);
    rule.surviveMin = decodeCount(in);
    rule.surviveMax = decodeCount(in);
    rule.birthMin = decodeCount(in);
    rule.birthMax = decodeCount(in);

    std::vector<Position> cells;
    Position previous{0, 0};
    while (!in.empty() && cells.size() < kMaxCells) {
        const uint8_t anchors = in.byte();
        const uint8_t dx = in.byte(), dy = in.byte();
        const Position p{decodeCoordinate(anchors, dx, previous.x),
                         decodeCoordinate(anchors >> 2, dy, previous.y)};
        if (std::find(cells.begin(), cells.end(), p) == cells.end())
            cells.push_back(p);
        previous = p;
    }
    while (!cells.empty() && !oracleCost(cells, rule).withinBudget())
        cells.pop_back();

    // The designed generations first, then the engine's steps one after the
    // other with nothing in between, as the window's animation makes them:
    // the engine takes a shorter road for a step that follows its own.
    ConwayLG_t engine, oracle;
    setUp(&oracle, rule, cells);
    std::vector<std::vector<Position>> designed;
    Cost spent;
    for (int g = 1; g <= generations; ++g) {
        spent += oracleCost(listOf(&oracle), rule);
        if (!spent.withinBudget())
            break;
        ConwayLG_oracleStep(&oracle);
        designed.push_back(listOf(&oracle));
    }
    setUp(&engine, rule, cells);
    for (size_t g = 0; g < designed.size(); ++g) {
        ConwayLG_step(&engine);
        if (const Difference d = difference(&engine, designed[g], rule); d.what)
            fail(d, rule, cells, static_cast<int>(g) + 1, generations, &engine, designed[g]);
    }
    ConwayLG_clear(&engine);
    ConwayLG_clear(&oracle);
    return 0;
}
