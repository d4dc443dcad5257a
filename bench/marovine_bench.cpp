// Marovine's speed and memory. Every cost is stated as a ratio to a walk of
// the very list it then steps or draws, measured in the same process right
// before it, so the figures hold on a noisy shared machine.
#include "bench/BenchWorld.h"
#include "bench/Golly.h"
#include "bench/Process.h"
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "platform/TApplication.h"
#include "platform/TImage.h"
#include "platform/TTimer.h"
#include "window/Unit_Marovine.h"

#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the walks' checksums observable so that no pass can be dropped.
volatile uint64_t sink;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::vector<int> kSizes{1000, 10000, 100000, 1000000};
constexpr int kAcornGenerations = 5206;
constexpr std::size_t kAcornCells = 633;
constexpr int kSoupGenerations = 10;
constexpr double kCellBytes = sizeof(ConwayLGCell_t);

const std::vector<std::string> kSections{"step", "tick", "rules", "oracle", "golly", "memory"};

struct Options {
    bool quick = false;
    int repeat = 1; // the tick section's ticks, this many times over, for a profiler
    bool memoryChild = false;
    std::set<std::string> sections;
};

Options options;

int repetitions(std::size_t cells) {
    if (cells >= 1000000)
        return options.quick ? 1 : 3;
    return options.quick ? 3 : 5;
}

std::string sizeName(std::size_t cells) {
    std::size_t power = 0, n = cells;
    while (n >= 10 && n % 10 == 0) {
        n /= 10;
        ++power;
    }
    return n == 1 ? "10^" + std::to_string(power) : std::to_string(cells);
}

// Faults found while measuring; each is printed when found and again at the end.
std::vector<std::string> problems;

void problem(const std::string& text) {
    std::printf("PROBLEM: %s\n", text.c_str());
    std::fflush(stdout);
    problems.push_back(text);
}

const Cells& cachedSoup(int cells, bool rows = false) {
    static std::map<std::pair<int, bool>, Cells> soups;
    auto it = soups.find({cells, rows});
    if (it == soups.end()) {
        Cells made = rows ? rowOrdered(cachedSoup(cells)) : soup(cells);
        it = soups.emplace(std::pair(cells, rows), std::move(made)).first;
    }
    return it->second;
}

// ns per cell of one walk of this list. An untimed pass counts the cells
// first, so the timed passes find the list as warm as the cost after them
// does; there are enough of them to stand well above the clock's grain.
double walkNsPerCell(const ConwayLG_t& world) {
    const std::size_t cells = walk(world).cells;
    if (cells == 0)
        return 0;
    const std::size_t passes = std::max<std::size_t>(1, 200000 / cells);
    uint64_t checksum = 0;
    const auto start = Clock::now();
    for (std::size_t p = 0; p < passes; ++p)
        checksum += walk(world).checksum;
    const double seconds = secondsSince(start);
    sink = checksum;
    return 1e9 * seconds / static_cast<double>(passes * cells);
}

// ns per cell of the least any step of this list must do: one plain loop
// along next that reads every cell's x and y and writes a position back
// into it (here its own, so the list is unchanged).
double rewriteNsPerCell(ConwayLG_t& world) {
    std::size_t cells = 0;
    for (const ConwayLGCell_t* c = world.head; c; c = c->next)
        ++cells;
    if (cells == 0)
        return 0;
    const std::size_t passes = std::max<std::size_t>(1, 200000 / cells);
    uint64_t checksum = 0;
    const auto start = Clock::now();
    for (std::size_t p = 0; p < passes; ++p) {
        for (ConwayLGCell_t* c = world.head; c; c = c->next) {
            const int32_t x = c->x, y = c->y;
            checksum += static_cast<uint32_t>(x) ^ static_cast<uint32_t>(y);
            // Through a volatile pointer, so that the store is made.
            *static_cast<volatile int32_t*>(&c->x) = x;
            *static_cast<volatile int32_t*>(&c->y) = y;
        }
    }
    const double seconds = secondsSince(start);
    sink = checksum;
    return 1e9 * seconds / static_cast<double>(passes * cells);
}

// A measured cost beside the walk of the same list, over the repetitions.
struct Row {
    std::vector<double> walkNs; // per cell
    std::vector<double> costNs; // per cell of the input
    std::size_t cellsAfter = 0;
    double walk() const { return median(walkNs); }
    double cost() const { return median(costNs); }
    // The median over repetitions of the cost over the walk measured just before it.
    double walks() const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < costNs.size(); ++i)
            ratios.push_back(costNs[i] / walkNs[i]);
        return median(ratios);
    }
};

struct Rule {
    int32_t range, surviveMin, surviveMax, birthMin, birthMax;
};
constexpr Rule kClassic{1, 2, 3, 3, 3};

// One generation of a fresh copy of the cells per repetition; only the step is timed.
Row measureStep(const Cells& cells, const Rule& rule, int reps,
                void (*step)(ConwayLG_t*) = ConwayLG_step) {
    Row row;
    World world;
    world.w.range = rule.range;
    world.w.surviveMin = rule.surviveMin;
    world.w.surviveMax = rule.surviveMax;
    world.w.birthMin = rule.birthMin;
    world.w.birthMax = rule.birthMax;
    for (int r = 0; r < reps; ++r) {
        setList(&world.w, cells);
        row.walkNs.push_back(walkNsPerCell(world.w));
        const auto start = Clock::now();
        step(&world.w);
        row.costNs.push_back(1e9 * secondsSince(start) / static_cast<double>(cells.size()));
        row.cellsAfter = walk(world.w).cells;
    }
    return row;
}

// Steps in a row, as the running animation makes them: the soup is stepped
// once, untimed, and then each of the next generations is timed beside a
// walk of its own list, right before it. Per cell of the list stepped.
Row measureConsecutive(const Cells& cells, int reps, int generations) {
    Row row;
    World world;
    for (int r = 0; r < reps; ++r) {
        setList(&world.w, cells);
        ConwayLG_step(&world.w);
        for (int g = 0; g < generations; ++g) {
            const std::size_t stepped = walk(world.w).cells;
            row.walkNs.push_back(walkNsPerCell(world.w));
            const auto start = Clock::now();
            ConwayLG_step(&world.w);
            row.costNs.push_back(1e9 * secondsSince(start) / static_cast<double>(stepped));
        }
        row.cellsAfter = walk(world.w).cells;
    }
    return row;
}

void printStepRow(const std::string& cells, const std::string& order, const Row& row) {
    std::printf("%9s  %-8s %12.2f %13.1f %9.2f %12zu\n", cells.c_str(), order.c_str(), row.walk(),
                row.cost(), row.walks(), row.cellsAfter);
}

// Results that one section measures and another compares or sums up.
struct Results {
    std::map<int, Row> step;        // random order, classic rule
    std::map<int, Row> consecutive; // the same, generations 2 .. 11
    std::optional<double> soupMsPerGeneration;
    std::size_t soupPopulation = 0;
    std::optional<double> acornMsPerGeneration;
    std::map<std::pair<int, double>, Row> tick;
    std::optional<double> quickLifeSoupMs, quickLifeAcornMs;
    std::optional<double> peakBytesPerCell, settledRatio;
};

Results results;

// The 10^6 soup run ten generations in a row, ms per generation.
void measureSoupGenerations() {
    if (results.soupMsPerGeneration)
        return;
    const Cells& cells = cachedSoup(1000000);
    World world;
    std::vector<double> ms;
    for (int r = 0; r < repetitions(cells.size()); ++r) {
        setList(&world.w, cells);
        const auto start = Clock::now();
        for (int g = 0; g < kSoupGenerations; ++g)
            ConwayLG_step(&world.w);
        ms.push_back(1e3 * secondsSince(start) / kSoupGenerations);
        results.soupPopulation = walk(world.w).cells;
    }
    results.soupMsPerGeneration = median(ms);
}

void measureAcorn() {
    if (results.acornMsPerGeneration)
        return;
    World world;
    std::vector<double> ms;
    for (int r = 0; r < repetitions(7); ++r) {
        setList(&world.w, acorn());
        const auto start = Clock::now();
        for (int g = 0; g < kAcornGenerations; ++g)
            ConwayLG_step(&world.w);
        ms.push_back(1e3 * secondsSince(start) / kAcornGenerations);
        const std::size_t population = walk(world.w).cells;
        if (population != kAcornCells)
            problem("the acorn has " + std::to_string(population) + " cells at generation " +
                    std::to_string(kAcornGenerations) + ", not " + std::to_string(kAcornCells));
    }
    results.acornMsPerGeneration = median(ms);
}

void stepSection() {
    std::vector<std::pair<int, Row>> rowOrder;
    for (int n : kSizes) {
        results.step[n] = measureStep(cachedSoup(n), kClassic, repetitions(n));
        if (n == 10000 || n == 1000000)
            rowOrder.emplace_back(n, measureStep(cachedSoup(n, true), kClassic, repetitions(n)));
    }

    std::printf("\n== Walk: one pass along the list of soup(N), random order ==\n");
    std::printf("%9s %12s\n", "cells", "ns/cell");
    for (int n : kSizes)
        std::printf("%9s %12.2f\n", sizeName(n).c_str(), results.step.at(n).walk());
    std::printf("(measured right before each step below, on the list it then steps)\n");

    std::printf("\n== Step: ConwayLG_step, first generation of a fresh soup(N), rule (1,2,3,3,3) "
                "==\n");
    std::printf("%9s  %-8s %12s %13s %9s %12s\n", "cells", "order", "walk ns/cell", "step ns/cell",
                "walks", "cells after");
    for (int n : kSizes)
        printStepRow(sizeName(n), "random", results.step.at(n));
    for (const auto& [n, row] : rowOrder)
        printStepRow(sizeName(n), "rows", row);
    std::printf("(ns per cell of the input; walks = step time / walk time of the same list)\n");

    std::printf("\n== Steps in a row: generations 2 .. %d of soup(N), each beside a walk of its "
                "own list ==\n",
                kSoupGenerations + 1);
    std::printf("%9s  %-8s %12s %13s %9s %12s\n", "cells", "order", "walk ns/cell", "step ns/cell",
                "walks", "cells after");
    for (int n : {10000, 1000000}) {
        if (std::find(kSizes.begin(), kSizes.end(), n) == kSizes.end())
            continue;
        results.consecutive[n] =
            measureConsecutive(cachedSoup(n), repetitions(n) / 2 + 1, kSoupGenerations);
        printStepRow(sizeName(n), "random", results.consecutive.at(n));
    }
    std::printf("(ns per cell of the list stepped, medians over the generations and "
                "repetitions)\n");

    // The floor of this data model: reading every cell and writing every
    // cell, on the same lists as the first step and as a step in a row.
    std::printf("\n== Floor: one loop along next reading x and y and writing a position back "
                "==\n");
    std::printf("%9s  %-14s %12s %14s %9s\n", "cells", "list", "walk ns/cell", "floor ns/cell",
                "walks");
    for (int n : kSizes) {
        if (n != 10000 && n != 1000000)
            continue;
        World world;
        for (int stepped = 0; stepped < 2; ++stepped) {
            std::vector<double> ratios, walks, floors;
            for (int r = 0; r < repetitions(n); ++r) {
                setList(&world.w, cachedSoup(n));
                if (stepped)
                    ConwayLG_step(&world.w);
                walks.push_back(walkNsPerCell(world.w));
                floors.push_back(rewriteNsPerCell(world.w));
                ratios.push_back(floors.back() / walks.back());
            }
            std::printf("%9s  %-14s %12.2f %14.2f %9.2f\n", sizeName(n).c_str(),
                        stepped ? "stepped once" : "fresh soup", median(walks), median(floors),
                        median(ratios));
        }
    }

    measureSoupGenerations();
    measureAcorn();
    std::printf("\nsoup(10^6), %d generations in a row: %.2f ms per generation, %zu cells after\n",
                kSoupGenerations, *results.soupMsPerGeneration, results.soupPopulation);
    std::printf("acorn to generation %d: %.1f us per generation, %.1f ms in all\n",
                kAcornGenerations, 1e3 * *results.acornMsPerGeneration,
                *results.acornMsPerGeneration * kAcornGenerations);
}

void rulesSection() {
    const int n = 100000;
    const std::vector<Rule> rules{kClassic, {1, 2, 3, 3, 6}, {2, 4, 8, 5, 7}, {3, 5, 20, 6, 9}};
    std::printf("\n== Other rules and ranges: step of soup(10^5), random order ==\n");
    std::printf("%-16s %12s %13s %9s %12s\n", "rule (r,s,S,b,B)", "walk ns/cell", "step ns/cell",
                "walks", "cells after");
    for (const Rule& rule : rules) {
        const Row row = measureStep(cachedSoup(n), rule, repetitions(n));
        const std::string name =
            "(" + std::to_string(rule.range) + "," + std::to_string(rule.surviveMin) + "," +
            std::to_string(rule.surviveMax) + "," + std::to_string(rule.birthMin) + "," +
            std::to_string(rule.birthMax) + ")";
        std::printf("%-16s %12.2f %13.1f %9.2f %12zu\n", name.c_str(), row.walk(), row.cost(),
                    row.walks(), row.cellsAfter);
    }
    std::printf("(r = range, s..S = survive, b..B = birth; the first row is the classic rule)\n");
}

void oracleSection() {
    const int n = 1000;
    const Cells& cells = cachedSoup(n);
    World engine, designed;
    setList(&engine.w, cells);
    setList(&designed.w, cells);
    ConwayLG_step(&engine.w);
    ConwayLG_oracleStep(&designed.w);
    if (listOf(engine.w) != listOf(designed.w))
        problem("ConwayLG_step and ConwayLG_oracleStep disagree on soup(10^3)");

    const Row fast = measureStep(cells, kClassic, repetitions(n));
    const Row slow = measureStep(cells, kClassic, repetitions(n), ConwayLG_oracleStep);
    std::printf("\n== Designed walks: ConwayLG_oracleStep of soup(10^3) ==\n");
    std::printf("%-18s %12s %13s %9s\n", "", "walk ns/cell", "step ns/cell", "walks");
    std::printf("%-18s %12.2f %13.1f %9.2f\n", "ConwayLG_step", fast.walk(), fast.cost(),
                fast.walks());
    std::printf("%-18s %12.2f %13.1f %9.0f\n", "oracle", slow.walk(), slow.cost(), slow.walks());
    std::printf("speed-up of the step over the designed walks: %.0f times%s\n",
                slow.cost() / fast.cost(),
                listOf(engine.w) == listOf(designed.w) ? " (same cells in the same order)" : "");
}

// Counts the paint events the image is sent, to show that a repaint ran.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The real window, shown offscreen, made on first use.
struct Window {
    int argc = 1;
    char name[15] = "marovine_bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<TApplication> application;
    std::unique_ptr<TForm_Marovine> form;
    PaintCounter counter;

    bool open() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<TApplication>(argc, argv);
        form = std::make_unique<TForm_Marovine>(nullptr);
        Form_Marovine = form.get();
        form->show();
        const auto start = Clock::now();
        while (!(form->windowHandle() && form->windowHandle()->isExposed()) &&
               secondsSince(start) < 10)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        if (!form->windowHandle() || !form->windowHandle()->isExposed()) {
            problem("the window was not exposed offscreen");
            return false;
        }
        if (form->Image_ConwayLG->width() != 428 || form->Image_ConwayLG->height() != 428) {
            problem("the drawing area is " + std::to_string(form->Image_ConwayLG->width()) + "x" +
                    std::to_string(form->Image_ConwayLG->height()) + ", not 428x428");
            return false;
        }
        form->Image_ConwayLG->installEventFilter(&counter);
        return true;
    }
    ~Window() {
        form.reset();
        Form_Marovine = nullptr;
    }
};

// The window's timer tick with the repaint it asks for made to happen now;
// state.current is reset to the cells before each, untimed, or, in a row, only
// before the first: then each tick steps the generation the last one made, as
// the running animation does, and its cost is per cell of that generation.
Row measureTick(Window& window, const Cells& cells, double scale, int reps, int* timedPaints,
                bool inARow = false, bool redrawOnly = false) {
    TForm_Marovine& form = *window.form;
    form.state.scale = scale;
    Vector2_set(&form.state.offset, 0.0, 0.0);
    // The picture a first step's tick draws over is the next generation's,
    // as in the running animation, where one picture follows another: the
    // window writes and repaints only what changed, and a tick that drew
    // what was already shown would ask for no repaint at all.
    Cells next;
    if (!inARow) {
        setList(&form.state.current, cells);
        ConwayLG_step(&form.state.current);
        next = listOf(form.state.current);
    }
    Row row;
    for (int r = 0; r < reps; ++r) {
        if (!inARow) {
            setList(&form.state.current, next);
            form.Timer_ConwayLGTimer(nullptr);
            QCoreApplication::processEvents();
        }
        if (!inARow || r == 0)
            setList(&form.state.current, cells);
        QCoreApplication::processEvents();
        const std::size_t stepped = inARow ? walk(form.state.current).cells : cells.size();
        row.walkNs.push_back(walkNsPerCell(form.state.current));
        const int paintsBefore = window.counter.paints;
        const auto start = Clock::now();
        form.Timer_ConwayLGTimer(redrawOnly ? nullptr : form.Timer_ConwayLG);
        // The repaint the tick asks for, of what it changed, as the event
        // loop gives it.
        QCoreApplication::processEvents();
        row.costNs.push_back(1e9 * secondsSince(start) / static_cast<double>(stepped));
        *timedPaints += window.counter.paints - paintsBefore;
        if (window.counter.paints == paintsBefore)
            problem("no paint event reached the image during a tick of " +
                    std::to_string(cells.size()) + " cells");
        row.cellsAfter = walk(form.state.current).cells;
        QCoreApplication::processEvents();
    }
    ConwayLG_clear(&form.state.current);
    return row;
}

// The share of the cells whose centres the view puts on the picture.
double shareOnPicture(const TForm_Marovine& form, const Cells& cells) {
    const int w = form.Image_ConwayLG->width(), h = form.Image_ConwayLG->height();
    std::size_t on = 0;
    for (auto [x, y] : cells) {
        Vector2_t p;
        Vector2_set(&p, x, y);
        Vector2_apply(&p, form.view);
        on += p.x >= 0 && p.x < w && p.y >= 0 && p.y < h;
    }
    return static_cast<double>(on) / static_cast<double>(cells.size());
}

void tickSection() {
    Window window;
    if (!window.open())
        return;
    std::printf("\n== Tick: the window's timer tick (draw, then step) and its repaint ==\n");
    std::printf("%9s %6s %12s %10s %12s %9s %12s %11s\n", "cells", "scale", "walk ns/cell",
                "ms/tick", "tick ns/cell", "walks", "cells after", "on picture");
    int ticks = 0, paints = 0;
    for (int n : kSizes) {
        for (double scale : {10.0, 0.3}) {
            const Row row =
                measureTick(window, cachedSoup(n), scale, repetitions(n) * options.repeat, &paints);
            ticks += static_cast<int>(row.costNs.size());
            results.tick[{n, scale}] = row;
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu %10.1f%%\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * n * 1e-6, row.cost(),
                        row.walks(), row.cellsAfter,
                        100 * shareOnPicture(*window.form, cachedSoup(n)));
        }
    }
    for (int n : {10000, 1000000}) {
        if (std::find(kSizes.begin(), kSizes.end(), n) == kSizes.end())
            continue;
        for (double scale : {10.0, 0.3}) {
            const Row row = measureTick(window, cachedSoup(n), scale, 10, &paints, true);
            ticks += static_cast<int>(row.costNs.size());
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu  (10 in a row)\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * row.cellsAfter * 1e-6,
                        row.cost(), row.walks(), row.cellsAfter);
        }
    }
    for (int n : {10000, 1000000}) {
        if (std::find(kSizes.begin(), kSizes.end(), n) == kSizes.end())
            continue;
        for (double scale : {10.0, 0.3}) {
            const Row row = measureTick(window, cachedSoup(n), scale,
                                        repetitions(n) * options.repeat, &paints, false, true);
            ticks += static_cast<int>(row.costNs.size());
            std::printf("%9s %6.1f %12.2f %10.3f %12.1f %9.2f %12zu  (redraw alone)\n",
                        sizeName(n).c_str(), scale, row.walk(), row.cost() * n * 1e-6, row.cost(),
                        row.walks(), row.cellsAfter);
        }
    }
    std::printf(
        "(drawing area %dx%d, offset (0,0), offscreen; scale 10 draws ellipses, 0.3 "
        "points; on picture: cells whose centres land on it; in a row: ten ticks from the "
        "soup, each on the generation the last one made, the medians of the ten, ms/tick at "
        "the size of the last; redraw alone: the same without the step; every tick but those "
        "in a row draws over the picture of the soup's next generation; %d paint events in "
        "%d timed ticks)\n",
        window.form->Image_ConwayLG->width(), window.form->Image_ConwayLG->height(), paints, ticks);
}

void gollySection() {
    const std::string bgolly = findOnPath("bgolly");
    std::printf("\n== Golly's QuickLife (bgolly) on the same worlds ==\n");
    if (bgolly.empty()) {
        std::printf("bgolly is not on the PATH: no QuickLife comparison (Debian's golly package "
                    "has it)\n");
        return;
    }
    measureSoupGenerations();
    measureAcorn();
    struct Case {
        const char* name;
        const Cells* cells;
        int generations;
        double ours;
        std::size_t ourPopulation;
        int runs;
        std::optional<double>* quickLife;
    };
    const Cells acornCells = acorn();
    const std::vector<Case> cases{
        {"soup(10^6)", &cachedSoup(1000000), kSoupGenerations, *results.soupMsPerGeneration,
         results.soupPopulation, repetitions(1000000), &results.quickLifeSoupMs},
        {"acorn", &acornCells, kAcornGenerations, *results.acornMsPerGeneration, kAcornCells,
         repetitions(7), &results.quickLifeAcornMs}};
    std::printf("%-11s %6s %13s %13s %8s %12s %12s\n", "world", "gens", "ours ms/gen", "QL ms/gen",
                "ours/QL", "ours cells", "QL cells");
    for (const Case& c : cases) {
        const QuickLifeResult ql = measureQuickLife(bgolly, *c.cells, c.generations, c.runs);
        if (!ql.ok) {
            problem(std::string("bgolly on ") + c.name + ": " + ql.error);
            continue;
        }
        const double theirs = median(ql.msPerGeneration);
        std::printf("%-11s %6d %13.4f %13.4f %8.1f %12zu %12lld\n", c.name, c.generations, c.ours,
                    theirs, c.ours / theirs, c.ourPopulation,
                    static_cast<long long>(ql.population));
        // Times of different results are no comparison.
        if (ql.population == static_cast<int64_t>(c.ourPopulation))
            *c.quickLife = theirs;
        else
            problem(std::string("POPULATION MISMATCH on ") + c.name + " at generation " +
                    std::to_string(c.generations) + ": ours " + std::to_string(c.ourPopulation) +
                    ", QuickLife " + std::to_string(ql.population));
    }
    std::printf("(%s -a QuickLife -r B3/S23 -b -q -m GENS on a Life 1.06 file; its time from the "
                "timestamp after loading to the one after the run; populations from one more run "
                "without -q)\n",
                bgolly.c_str());
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = field;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Runs in a process of its own: measures, prints its table, and ends with a
// line of figures for the summary.
int memoryChild() {
    constexpr int kCells = 1000000;
    // Generations between two looks at the population's range, and the cap.
    constexpr int kWindow = 500;
    constexpr int kCap = 16000;

    const Cells cells = soup(kCells);
    // The soup's own scratch is freed here, before any cell exists: trimmed so
    // that it cannot lend the world resident memory for free.
    malloc_trim(0);
    const long before = statusKb("VmRSS:");
    auto bytesPerCell = [&](long kb, std::size_t live) {
        return 1024.0 * static_cast<double>(kb - before) / static_cast<double>(live);
    };

    World world;
    setList(&world.w, cells);
    const long built = statusKb("VmRSS:");
    std::printf("%-40s %10s %12s %10s\n", "", "live cells", "bytes/cell", "x 24 bytes");
    auto print = [&](const char* what, std::size_t live, double bytes) {
        std::printf("%-40s %10zu %12.1f %10.2f\n", what, live, bytes, bytes / kCellBytes);
    };
    print("built", cells.size(), bytesPerCell(built, cells.size()));

    std::ofstream("/proc/self/clear_refs") << "5";
    const bool reset = statusKb("VmHWM:") <= statusKb("VmRSS:") + 64;
    ConwayLG_step(&world.w);
    const long peak = statusKb("VmHWM:");
    const double peakBytes = bytesPerCell(peak, cells.size());
    print("peak of the first step (per input cell)", cells.size(), peakBytes);
    if (!reset)
        std::printf("PROBLEM: the high-water mark could not be reset; the peak is the "
                    "process's\n");

    std::ostringstream figures;
    figures << "=figures peak=" << peakBytes;
    if (!options.quick) {
        // Settled: the population's least and greatest over a window of
        // generations are those of the window before; oscillators and
        // escaping gliders then change nothing more.
        const auto start = Clock::now();
        int generation = 1, settledAt = 0;
        std::size_t low = SIZE_MAX, high = 0, lastLow = 0, lastHigh = 0;
        while (generation < kCap) {
            ConwayLG_step(&world.w);
            ++generation;
            const std::size_t population = walk(world.w).cells;
            low = std::min(low, population);
            high = std::max(high, population);
            if (generation % kWindow == 0) {
                if (low == lastLow && high == lastHigh) {
                    settledAt = generation;
                    break;
                }
                lastLow = low;
                lastHigh = high;
                low = SIZE_MAX;
                high = 0;
            }
        }
        const double seconds = secondsSince(start);
        const long settled = statusKb("VmRSS:");
        const std::size_t live = walk(world.w).cells;
        const double settledBytes = bytesPerCell(settled, live);
        print("after the soup died down", live, settledBytes);
        malloc_trim(0);
        const long trimmed = statusKb("VmRSS:");
        print("  the same after malloc_trim(0) (info)", live, bytesPerCell(trimmed, live));
        if (settledAt)
            std::printf("(died down: population range over generations %d..%d the same as over "
                        "the %d before; %d generations stepped in %.1f s)\n",
                        settledAt - kWindow + 1, settledAt, kWindow, generation, seconds);
        else
            std::printf("PROBLEM: the population had not settled by generation %d (the cap, "
                        "%.1f s); figures taken there\n",
                        kCap, seconds);
        // Beyond a fixed 2 MiB, what the step keeps for a world that size.
        const double settledBeyond =
            (1024.0 * static_cast<double>(settled - before) - 2.0 * 1024 * 1024) /
            static_cast<double>(live);
        std::printf("%-40s %10zu %12.1f %10.2f\n", "  the same beyond 2 MiB", live, settledBeyond,
                    settledBeyond / kCellBytes);
        figures << " settled=" << settledBeyond << " settledAt=" << settledAt;
    } else {
        std::printf("(died down: not measured with --quick)\n");
    }
    std::printf("(RSS above the resident size before the first cell, %ld KiB; peak from VmHWM "
                "reset through /proc/self/clear_refs)\n",
                before);
    std::printf("%s\n", figures.str().c_str());
    return 0;
}

void memorySection() {
    std::printf("\n== Memory: soup(10^6) in a fresh process ==\n");
    std::fflush(stdout);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        problem("cannot find this program's own file to run the memory section");
        return;
    }
    self[length] = '\0';
    std::vector<std::string> arguments{"--memory-child"};
    if (options.quick)
        arguments.push_back("--quick");
    const ProcessResult child = runProgram(self, arguments, [](const std::string& line) {
        if (line.rfind("=figures", 0) == 0) {
            std::istringstream words(line.substr(8));
            for (std::string word; words >> word;) {
                const std::size_t eq = word.find('=');
                if (eq == std::string::npos)
                    continue;
                const std::string key = word.substr(0, eq);
                const double value = std::atof(word.c_str() + eq + 1);
                if (key == "peak")
                    results.peakBytesPerCell = value;
                else if (key == "settled")
                    results.settledRatio = value;
            }
        } else {
            if (line.rfind("PROBLEM: ", 0) == 0)
                problems.push_back(line.substr(9));
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    });
    if (!child.started || child.exitCode != 0)
        problem("the memory process failed (exit status " + std::to_string(child.exitCode) + ")");
}

void summaryLine(const std::string& what, std::optional<double> value, const char* unit,
                 double goal, const char* goalText) {
    char measured[64] = "not measured";
    if (value)
        std::snprintf(measured, sizeof measured, "%.2f %s", *value, unit);
    std::printf("%-40s %-24s %-22s %s\n", what.c_str(), measured, goalText,
                !value ? "" : (*value <= goal ? "met" : "missed"));
}

std::optional<double> walksOf(const std::map<int, Row>& rows, int n) {
    auto it = rows.find(n);
    return it == rows.end() ? std::nullopt : std::optional(it->second.walks());
}

std::optional<double> tickWalks(int n, double scale) {
    auto it = results.tick.find({n, scale});
    return it == results.tick.end() ? std::nullopt : std::optional(it->second.walks());
}

std::optional<double> ratio(std::optional<double> ours, std::optional<double> theirs) {
    if (!ours || !theirs)
        return std::nullopt;
    return *ours / *theirs;
}

void summary() {
    std::printf("\n== Summary of the goals ==\n");
    std::printf("%-40s %-24s %-22s\n", "", "measured", "goal");
    summaryLine("steps in a row at 10^6", walksOf(results.consecutive, 1000000), "walks", 4,
                "at most 4 walks");
    summaryLine("steps in a row at 10^4", walksOf(results.consecutive, 10000), "walks", 6,
                "at most 6 walks");
    summaryLine("first step at 10^6", walksOf(results.step, 1000000), "walks", 6,
                "at most 6 walks");
    summaryLine("first step at 10^4", walksOf(results.step, 10000), "walks", 8, "at most 8 walks");
    summaryLine("tick at 10^6, scale 10", tickWalks(1000000, 10.0), "walks", 8, "at most 8 walks");
    summaryLine("tick at 10^6, scale 0.3", tickWalks(1000000, 0.3), "walks", 8, "at most 8 walks");
    summaryLine("tick at 10^4, scale 10", tickWalks(10000, 10.0), "walks", 12, "at most 12 walks");
    summaryLine("tick at 10^4, scale 0.3", tickWalks(10000, 0.3), "walks", 12, "at most 12 walks");
    summaryLine("acorn to 5206 / QuickLife",
                ratio(results.acornMsPerGeneration, results.quickLifeAcornMs), "x", 3, "within 3x");
    summaryLine("peak of a 10^6 step", results.peakBytesPerCell, "bytes/cell", 28,
                "at most 28 bytes/cell");
    summaryLine("after the soup died down, beyond 2 MiB", results.settledRatio, "bytes/cell", 48,
                "at most 48 bytes/live cell");
    const std::optional<double> soup = ratio(results.soupMsPerGeneration, results.quickLifeSoupMs);
    if (soup)
        std::printf("%-40s %.2f x (a figure, not a goal)\n",
                    "soup(10^6) per generation / QuickLife", *soup);
}

void usage(FILE* to) {
    std::fprintf(to, "usage: marovine_bench [--quick] [--section=NAME[,NAME...]]...\n"
                     "  sections: step (with the walks; also called walk) tick rules oracle golly\n"
                     "            memory (default: all)\n"
                     "  --quick   fewer repetitions (3, and 1 at 10^6 cells) and no wait for the\n"
                     "            soup to die down in the memory section\n"
                     "  --cells=N[,N...]  only these sizes of soup in the step and tick tables\n"
                     "  --repeat=K        K times the ticks, to run under a profiler\n");
}

bool parseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
        } else if (arg.rfind("--cells=", 0) == 0) {
            kSizes.clear();
            std::istringstream sizes(arg.substr(8));
            for (std::string size; std::getline(sizes, size, ',');)
                kSizes.push_back(std::atoi(size.c_str()));
        } else if (arg.rfind("--repeat=", 0) == 0) {
            options.repeat = std::max(1, std::atoi(arg.c_str() + 9));
        } else if (arg == "--memory-child") {
            options.memoryChild = true;
        } else if (arg.rfind("--section=", 0) == 0) {
            std::istringstream names(arg.substr(10));
            for (std::string name; std::getline(names, name, ',');) {
                if (name == "walk")
                    name = "step"; // the walks are measured with the steps
                if (std::find(kSections.begin(), kSections.end(), name) == kSections.end()) {
                    std::fprintf(stderr, "unknown section: %s\n", name.c_str());
                    return false;
                }
                options.sections.insert(name);
            }
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return false;
        }
    }
    if (options.sections.empty())
        options.sections.insert(kSections.begin(), kSections.end());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            usage(stdout);
            return 0;
        }
    if (!parseOptions(argc, argv)) {
        usage(stderr);
        return 2;
    }
    try {
        if (options.memoryChild)
            return memoryChild();

        const auto start = Clock::now();
        std::printf("Marovine benchmark: every cost beside a walk of the same list, measured in "
                    "this run.\n");
        std::printf("walk: one plain loop from head along next reading x and y of every cell "
                    "(not the engine's own read-ahead walk); every figure in walks is in this "
                    "unit.\n");
        std::printf("soup(N): N distinct positions uniform in a square of side ceil(sqrt(2N)) "
                    "centred on (0,0), added in random order.\n");
        std::printf("Medians of %d repetitions (%d at 10^6 cells); walks = the median over "
                    "repetitions of cost / walk of the list in that repetition.\n",
                    repetitions(1000), repetitions(1000000));
        std::fflush(stdout);

        const std::vector<std::pair<std::string, void (*)()>> sections{
            {"step", stepSection},     {"tick", tickSection},   {"rules", rulesSection},
            {"oracle", oracleSection}, {"golly", gollySection}, {"memory", memorySection}};
        for (const auto& [name, run] : sections) {
            if (options.sections.count(name)) {
                run();
                std::fflush(stdout);
            }
        }
        summary();
        std::printf("\n%zu problem(s); whole run %.0f s\n", problems.size(), secondsSince(start));
        for (const std::string& p : problems)
            std::printf("PROBLEM: %s\n", p.c_str());
    } catch (const std::exception& e) {
        std::printf("PROBLEM: the benchmark stopped: %s\n", e.what());
        return 1;
    }
    return problems.empty() ? 0 : 1;
}
