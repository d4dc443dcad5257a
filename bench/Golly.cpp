/*
 * Drives bgolly as a child process and turns what it prints and writes into speeds, populations
 * and patterns. A QuickLife writes its cells once to a temporary file; each question then goes
 * through run, which builds the arguments, starts the program and hands its output to
 * parseBgollyOutput. Failures of run and of what builds on it come back as an empty optional with
 * a message in *error. A failed write in the constructor is only remembered, as an empty file_,
 * and reported by the first run. advanceWithQuickLife sits on top: it uses one short-lived
 * QuickLife to move a world on and puts the result back at its own coordinates.
 */
#include "bench/Golly.h"

#include "bench/Process.h"
#include "bench/Rle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace {

// The number must reach to the last character, so "1.5s" is refused. Empty text is turned away
// first, because strtod would stop at its end too and it would pass as a match.
bool parseSeconds(const std::string& text, double* seconds) {
    if (text.empty())
        return false;
    char* end = nullptr;
    *seconds = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// A whole number, possibly with thousands commas: "5,206".
bool parseCount(const std::string& text, int64_t* count) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ',')
            return false;
    }
    // Eighteen digits always fit an int64_t, whose largest value has nineteen, so stoll cannot
    // overflow and throw. A word of commas alone leaves no digits and is refused.
    if (digits.empty() || digits.size() > 18)
        return false;
    *count = std::stoll(digits);
    return true;
}

} // namespace

// Knows two shapes of line and passes over the rest: a timestamp with a generation, and a
// timestamp, "pop" and a population. Timed from 1000 to 5000, "0.2 0" marks the load, "0.9 1,000"
// the start and "3.1 5,000" the finish; the generations between match neither end and change no
// time.
BgollyTimes parseBgollyOutput(const std::string& output, int64_t to, int64_t from) {
    BgollyTimes times;
    bool loaded = false, started = false, finished = false;
    bool atEnd = false; // the last generation line was the one asked for
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        double seconds = 0;
        int64_t count = 0;
        if (w.size() == 2 && parseSeconds(w[0], &seconds) && parseCount(w[1], &count)) {
            // Each generation line withdraws the mark of the one before, so a population counts
            // only when it follows the line of generation `to`.
            atEnd = false;
            if (count == 0 && !loaded) {
                loaded = true;
                times.loadedAt = seconds;
            }
            // With `from` 0 the line that marks the load also marks the start, so this test stands
            // apart from the one above instead of being its else.
            if (count == from && loaded && !started) {
                started = true;
                times.startedAt = seconds;
            } else if (count == to && started) {
                finished = atEnd = true;
                times.finishedAt = seconds;
            }
        } else if (w.size() == 3 && w[1] == "pop" && parseSeconds(w[0], &seconds) &&
                   parseCount(w[2], &count)) {
            if (atEnd)
                times.population = count;
        }
    }
    if (!loaded)
        times.error = "no timestamp of generation 0 in bgolly's output";
    else if (!started)
        times.error = "bgolly's output never reached generation " + std::to_string(from);
    else if (!finished)
        times.error = "bgolly's output never reached generation " + std::to_string(to);
    times.ok = times.error.empty();
    return times;
}

namespace {

// A file name of the temporary directory, made for this run; empty when
// none could be made.
std::string temporaryFile(const char* ending) {
    std::string name =
        (std::filesystem::temp_directory_path() / ("marovine_bench_XXXXXX" + std::string(ending)))
            .string();
    // mkstemps replaces the six X in place and creates the file; it needs the length of the ending
    // to find them. The file outlives the closed descriptor, so whoever gets the name has to
    // remove it.
    const int fd = mkstemps(name.data(), static_cast<int>(std::string(ending).size()));
    if (fd < 0)
        return "";
    close(fd);
    return name;
}

} // namespace

QuickLife::QuickLife(std::string bgolly, const Cells& cells) : bgolly_(std::move(bgolly)) {
    const std::string name = temporaryFile(".lif");
    FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "w");
    if (!file) {
        if (!name.empty())
            unlink(name.c_str());
        return;
    }
    bool written = std::fputs("#Life 1.06\n", file) >= 0;
    for (auto [x, y] : cells)
        written = written && std::fprintf(file, "%d %d\n", x, y) > 0;
    // fclose stands first so that it runs even after a failed write. Buffered text may go out only
    // here, so its result counts too.
    written = std::fclose(file) == 0 && written;
    if (written)
        file_ = name;
    else
        unlink(name.c_str());
}

QuickLife::~QuickLife() {
    if (!file_.empty())
        unlink(file_.c_str());
}

std::optional<BgollyTimes> QuickLife::run(int64_t generations, bool quiet, std::string* error,
                                          int64_t warmUp, const std::string& output) {
    if (file_.empty()) {
        *error = "could not write a temporary pattern file";
        return std::nullopt;
    }
    // -m counts from the load and so includes the warm-up: 1000 to warm up and 4000 to time give
    // -m 5000 -i 1000.
    std::vector<std::string> arguments{
        "-a", "QuickLife", "-r", "B3/S23", "-b", "-m", std::to_string(warmUp + generations)};
    if (warmUp > 0) {
        arguments.push_back("-i");
        arguments.push_back(std::to_string(warmUp));
    }
    if (quiet)
        arguments.push_back("-q");
    if (!output.empty()) {
        arguments.push_back("-o");
        arguments.push_back(output);
    }
    arguments.push_back(file_);
    const ProcessResult process = runProgram(bgolly_, arguments);
    if (!process.started) {
        *error = "could not start " + bgolly_;
        return std::nullopt;
    }
    if (process.exitCode != 0) {
        *error =
            "bgolly exited with status " + std::to_string(process.exitCode) + ": " + process.output;
        return std::nullopt;
    }
    BgollyTimes times = parseBgollyOutput(process.output, warmUp + generations, warmUp);
    if (!times.ok) {
        *error = times.error + ":\n" + process.output;
        return std::nullopt;
    }
    return times;
}

std::optional<double> QuickLife::msPerGeneration(int64_t generations, std::string* error,
                                                 int64_t warmUp) {
    if (warmUp > 0 && generations % warmUp != 0) {
        *error = "the generations timed are no multiple of the warm-up";
        return std::nullopt;
    }
    const std::optional<BgollyTimes> times = run(generations, true, error, warmUp);
    if (!times)
        return std::nullopt;
    // The timestamps are in seconds: from 0.9 to 3.1 over 4000 generations is 0.55 ms each.
    return 1e3 * (times->finishedAt - times->startedAt) / static_cast<double>(generations);
}

std::optional<int64_t> QuickLife::population(int64_t generations, std::string* error) {
    const std::optional<BgollyTimes> times = run(generations, false, error);
    if (!times)
        return std::nullopt;
    if (times->population < 0) {
        *error = "bgolly printed no population at generation " + std::to_string(generations);
        return std::nullopt;
    }
    return times->population;
}

std::optional<Cells> QuickLife::patternAfter(int64_t generations, std::string* error) {
    const std::string output = temporaryFile(".rle");
    if (output.empty()) {
        *error = "could not make a temporary file for bgolly's pattern";
        return std::nullopt;
    }
    std::optional<Cells> cells;
    if (run(generations, true, error, 0, output)) {
        RlePattern pattern = readRleFile(output);
        if (pattern.ok)
            cells = std::move(pattern.cells);
        else
            *error = "bgolly's pattern: " + pattern.error;
    }
    // Reached whether the run and the reading worked or not, since the file exists from the moment
    // its name was made.
    unlink(output.c_str());
    return cells;
}

std::optional<Cells> advanceWithQuickLife(const std::string& bgolly, const Cells& cells,
                                          int64_t generations, std::string* error) {
    // Nothing sent out at the speed of light reaches it in 4 million generations.
    constexpr int32_t kCorner = -(1 << 22);
    // A block is a still life, so it stands unchanged through every generation and keeps the box's
    // corner fixed, as long as the cells all lie to its right and below it.
    const Cells block{{kCorner, kCorner},
                      {kCorner + 1, kCorner},
                      {kCorner, kCorner + 1},
                      {kCorner + 1, kCorner + 1}};
    Cells marked = cells;
    marked.insert(marked.end(), block.begin(), block.end());
    std::optional<Cells> after = QuickLife(bgolly, marked).patternAfter(generations, error);
    if (!after)
        return std::nullopt;
    // The four cells must be found before the shift below means anything. Each is searched for
    // afresh, because erasing from the vector invalidates the iterators behind it.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        const auto it = std::find(after->begin(), after->end(), std::pair<int32_t, int32_t>{x, y});
        if (it == after->end()) {
            *error = "the block marking the corner is not at the corner of bgolly's pattern";
            return std::nullopt;
        }
        after->erase(it);
    }
    // The box's (0, 0) is the block's corner at -4194304, so a cell read back at 4194309 returns
    // to 5.
    for (auto& [x, y] : *after) {
        x += kCorner;
        y += kCorner;
    }
    return after;
}
