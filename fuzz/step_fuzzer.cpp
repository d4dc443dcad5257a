// Holds the engine's step to the designed list walks on worlds decoded from
// the fuzzer's bytes, after every generation. The step may lay the next
// generation out in any order, so the two lists are compared as multisets:
// each position as often as the designed walks give it. The list operations
// that build and edit the worlds keep their designed order, and that is
// checked after each of them.
//
// Input, read front to back (missing bytes read as zero):
//   1 byte   generations - 1 in the low two bits, times 1, 4, 16 or 64 as
//            bits 2-3 say (long runs, in which still and oscillating parts
//            are kept from step to step and the world spreads out, within
//            the budget below); bit 4 makes the tiles look two generations
//            back at every step, as they otherwise do only where the
//            swinging tiles hold enough of the cells; bit 7 gives the
//            anchor bytes below the meaning of their upper bits
//   1 byte   range: a byte b below 0x80 gives b & 3 (half of all bytes take
//            the quick small ranges); below 0xC7, b - 0x80 (0 to 70);
//            otherwise the next 4 bytes (little-endian int32 v) give the
//            negative range v or ~v
//   4 times  surviveMin, surviveMax, birthMin, birthMax: a byte b below 0xF0
//            is b - 16; otherwise the next 4 bytes are the int32
//   3 bytes per entry, up to 64 cells and edits: anchors, x offset, y offset. Anchor
//            bits (x in bits 0-1, y in bits 2-3): 0 the origin plus the
//            offset as int8; 1 the upper limit minus the offset; 2 the lower
//            limit plus the offset; 3 the previous entry plus the offset as
//            int8, wrapping round the ends. Each entry is a cell of the
//            starting list, in order from the head; a position already in
//            its list is skipped. With bit 7 of the first byte, the upper
//            anchor bits say more:
//              bit 4  a twin: the cell is kept even where its position is
//                     taken (ConwayLG_add never looks)
//              bit 5  the cell goes to a second list, copied onto the front
//                     of the first once all are read (ConwayLG_copyFrom
//                     into a world that has cells, so positions repeat)
//              bit 6  not a cell of the start but an edit between two
//                     generations: a click, as the window's pointer makes
//                     it (the first cell there removed, or a cell added
//                     where there is none), or with bit 4 an add whatever
//                     is there
//              bit 7  of an edit: one generation later than the edit
//                     before it; the first edit comes after generation 1
#include "life/CellsInBox.h"
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/KeptIndex.h"
#include "life/RoadChoice.h"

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
constexpr size_t kMaxEntries = 64;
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
    auto operator<=>(const Position&) const = default;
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

// An edit between two generations, made to both worlds.
struct Edit {
    Position p;
    bool twin; // an add whatever is there, rather than a click
    int after; // the generation it follows
};

// What the bytes build: the list from the head, a second list copied onto
// its front, the edits in order.
struct Input {
    std::vector<Position> first, second;
    std::vector<Edit> edits;
};

// The list that the designed order of ConwayLG_copyFrom gives.
std::vector<Position> startList(const Input& input) {
    std::vector<Position> list(input.second.rbegin(), input.second.rend());
    list.insert(list.end(), input.first.begin(), input.first.end());
    return list;
}

void printInput(const Input& input) {
    printCells("start", input.first);
    if (!input.second.empty())
        printCells("copied onto its front (ConwayLG_copyFrom)", input.second);
    for (const Edit& e : input.edits)
        std::fprintf(stderr, "after generation %d: %s {%s, %s}\n", e.after,
                     e.twin ? "add" : "click", coordinateText(e.p.x).c_str(),
                     coordinateText(e.p.y).c_str());
}

[[noreturn]] void failOrder(const char* operation, const Input& input, const Rule& rule,
                            const std::vector<Position>& expected, const ConwayLG_t* world) {
    std::fprintf(stderr, "\n%s did not keep its designed order\n", operation);
    std::fprintf(stderr, "rule {%d, %d, %d, %d, %d}\n", rule.range, rule.surviveMin,
                 rule.surviveMax, rule.birthMin, rule.birthMax);
    printInput(input);
    printCells("expected", expected);
    printCells("the list", listOf(world));
    std::abort();
}

// What differs between the engine's world and the designed one, compared as
// multisets of positions; empty when nothing does.
std::string difference(const ConwayLG_t* engine, const std::vector<Position>& designed,
                       const Rule& rule) {
    if (engine->range != rule.range || engine->surviveMin != rule.surviveMin ||
        engine->surviveMax != rule.surviveMax || engine->birthMin != rule.birthMin ||
        engine->birthMax != rule.birthMax)
        return "the rule fields changed";
    for (const ConwayLGCell_t* c = engine->head; c; c = c->next)
        if (c->dying)
            return "a cell at {" + coordinateText(c->x) + ", " + coordinateText(c->y) +
                   "} is left dying";
    std::vector<Position> ours = listOf(engine), theirs = designed;
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    // The first position, in sorted order, held a different number of times.
    auto a = ours.begin(), b = theirs.begin();
    while (a != ours.end() || b != theirs.end()) {
        const Position p = b == theirs.end() || (a != ours.end() && *a < *b) ? *a : *b;
        const auto na = std::upper_bound(a, ours.end(), p) - a;
        const auto nb = std::upper_bound(b, theirs.end(), p) - b;
        if (na != nb)
            return "the engine gives {" + coordinateText(p.x) + ", " + coordinateText(p.y) + "} " +
                   std::to_string(na) + " cells, the designed step " + std::to_string(nb);
        a += na;
        b += nb;
    }
    return {};
}

[[noreturn]] void failStep(const std::string& what, const Input& input, const Rule& rule,
                           int generation, int generations, const ConwayLG_t* engine,
                           const std::vector<Position>& designed) {
    std::fprintf(stderr, "\nstep differs from the designed one at generation %d of %d: %s\n",
                 generation, generations, what.c_str());
    std::fprintf(stderr, "rule {%d, %d, %d, %d, %d}\n", rule.range, rule.surviveMin,
                 rule.surviveMax, rule.birthMin, rule.birthMax);
    printInput(input);
    printCells("engine", listOf(engine));
    printCells("designed", designed);
    std::abort();
}

void setRule(ConwayLG_t* world, const Rule& rule) {
    ConwayLG_init(world);
    world->range = rule.range;
    world->surviveMin = rule.surviveMin;
    world->surviveMax = rule.surviveMax;
    world->birthMin = rule.birthMin;
    world->birthMax = rule.birthMax;
}

void addFrontToBack(ConwayLG_t* world, const std::vector<Position>& frontToBack) {
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        ConwayLG_add(world, it->x, it->y);
}

// The world the input starts from, built as a program would: each list by
// adding at the front, the second copied onto the first. Each operation is
// held to its designed order.
void build(ConwayLG_t* world, const Input& input, const Rule& rule) {
    setRule(world, rule);
    addFrontToBack(world, input.first);
    if (listOf(world) != input.first)
        failOrder("ConwayLG_add", input, rule, input.first, world);
    if (input.second.empty())
        return;
    ConwayLG_t second;
    ConwayLG_init(&second);
    addFrontToBack(&second, input.second);
    ConwayLG_copyFrom(world, &second);
    ConwayLG_clear(&second);
    const std::vector<Position> expected = startList(input);
    if (listOf(world) != expected)
        failOrder("ConwayLG_copyFrom", input, rule, expected, world);
}

// Makes the edit as the window would, and holds the list to the designed
// order of the operations it takes: an add puts one cell at the front, a
// remove takes out the first cell found there and leaves the rest in order.
void edit(ConwayLG_t* world, const Edit& e, const Input& input, const Rule& rule) {
    std::vector<Position> expected = listOf(world);
    const auto found = std::find(expected.begin(), expected.end(), e.p);
    const char* operation = "ConwayLG_add";
    if (e.twin || found == expected.end()) {
        if (!e.twin && ConwayLG_find(world, e.p.x, e.p.y))
            failOrder("ConwayLG_find", input, rule, expected, world);
        ConwayLG_add(world, e.p.x, e.p.y);
        expected.insert(expected.begin(), e.p);
    } else {
        // The first cell found, walking from the head.
        const ConwayLGCell_t* first = world->head;
        for (auto it = expected.begin(); it != found; ++it)
            first = first->next;
        if (ConwayLG_find(world, e.p.x, e.p.y) != first)
            failOrder("ConwayLG_find", input, rule, expected, world);
        ConwayLG_remove(world, e.p.x, e.p.y);
        expected.erase(found);
        operation = "ConwayLG_remove";
    }
    if (listOf(world) != expected)
        failOrder(operation, input, rule, expected, world);
    // An edit between steps keeps what the last step kept standing for the
    // list, or forgets it.
    if (!engine::engineKeptIndexIsExact(world)) {
        std::fprintf(stderr, "\nafter %s, what the last step kept no longer stands for the list",
                     operation);
        failOrder(operation, input, rule, expected, world);
    }
}

void editAfter(ConwayLG_t* world, int generation, const Input& input, const Rule& rule) {
    for (const Edit& e : input.edits)
        if (e.after == generation)
            edit(world, e, input, rule);
}

Input decode(Bytes& in, bool more, const Rule& rule) {
    Input input;
    struct Start {
        Position p;
        bool second;
    };
    std::vector<Start> start;
    Position previous{0, 0};
    int after = 1;
    while (!in.empty() && start.size() + input.edits.size() < kMaxEntries) {
        const uint8_t anchors = in.byte();
        const uint8_t dx = in.byte(), dy = in.byte();
        const Position p{decodeCoordinate(anchors, dx, previous.x),
                         decodeCoordinate(anchors >> 2, dy, previous.y)};
        previous = p;
        const bool twin = more && (anchors & 0x10);
        if (more && (anchors & 0x40)) {
            if (anchors & 0x80)
                ++after;
            input.edits.push_back({p, twin, after});
            continue;
        }
        const bool second = more && (anchors & 0x20);
        const bool taken = std::any_of(start.begin(), start.end(), [&](const Start& s) {
            return s.second == second && s.p == p;
        });
        if (twin || !taken)
            start.push_back({p, second});
    }
    // The cells read last go first where the designed step would cost too much.
    auto split = [&] {
        input.first.clear();
        input.second.clear();
        for (const Start& s : start)
            (s.second ? input.second : input.first).push_back(s.p);
    };
    for (split(); !start.empty() && !oracleCost(startList(input), rule).withinBudget(); split())
        start.pop_back();
    return input;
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

// Whether the box query hands over, for a box between two of the list's
// cells and for the whole plane, exactly the records a filter of the list
// finds: the redraw's answer, which the engine gives from what its last step
// kept, whatever edits came since.
bool boxesAnswerAsAFilter(const ConwayLG_t* world, const std::vector<Position>& cells) {
    auto answers = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        std::vector<Position> given, filtered;
        ConwayLG_forEachIn(world, x0, y0, x1, y1,
                           [&](int32_t x, int32_t y) { given.push_back({x, y}); });
        for (const Position& p : cells)
            if (x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1)
                filtered.push_back(p);
        std::sort(given.begin(), given.end());
        std::sort(filtered.begin(), filtered.end());
        return given == filtered;
    };
    if (!answers(kMin, kMin, kMax, kMax))
        return false;
    if (cells.empty())
        return true;
    const Position a = cells.front(), b = cells[cells.size() / 2];
    return answers(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                   std::max(a.y, b.y)) &&
           answers(a.x, a.y, a.x, a.y);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const uint8_t first = in.byte();
    const int generations = (1 + (first & 3)) << (2 * (first >> 2 & 3));
    engine::lookTwoBackAlways((first & 0x10) != 0);
    Rule rule{};
    rule.range = decodeRange(in);
    rule.surviveMin = decodeCount(in);
    rule.surviveMax = decodeCount(in);
    rule.birthMin = decodeCount(in);
    rule.birthMax = decodeCount(in);
    const Input input = decode(in, first & 0x80, rule);

    // The designed generations first, then the engine's steps one after the
    // other with only the edits in between, as the window's animation makes
    // them: the engine takes a shorter road for a step that follows its own.
    ConwayLG_t engine, oracle;
    build(&oracle, input, rule);
    std::vector<std::vector<Position>> designed;
    Cost spent;
    for (int g = 1; g <= generations; ++g) {
        spent += oracleCost(listOf(&oracle), rule);
        if (!spent.withinBudget())
            break;
        ConwayLG_oracleStep(&oracle);
        designed.push_back(listOf(&oracle));
        editAfter(&oracle, g, input, rule);
    }
    build(&engine, input, rule);
    const int stepped = static_cast<int>(designed.size());
    for (int g = 1; g <= stepped; ++g) {
        ConwayLG_step(&engine);
        if (const std::string d = difference(&engine, designed[g - 1], rule); !d.empty())
            failStep(d, input, rule, g, generations, &engine, designed[g - 1]);
        if (!engine::engineKeptIndexIsExact(&engine))
            failStep("what the step kept does not stand for the list it left", input, rule, g,
                     generations, &engine, designed[g - 1]);
        if (!boxesAnswerAsAFilter(&engine, listOf(&engine)))
            failStep("the cells in a box are not those of the list", input, rule, g, generations,
                     &engine, designed[g - 1]);
        editAfter(&engine, g, input, rule);
        if (!boxesAnswerAsAFilter(&engine, listOf(&engine)))
            failStep("after the edits, the cells in a box are not those of the list", input, rule,
                     g, generations, &engine, designed[g - 1]);
    }
    // Edits after the last generation stepped: their order still holds.
    for (const Edit& e : input.edits)
        if (e.after > stepped)
            edit(&engine, e, input, rule);
    ConwayLG_clear(&engine);
    ConwayLG_clear(&oracle);
    return 0;
}
