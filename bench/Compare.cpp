/*
 * Runs two builds of the benchmark in turn on one CPU and turns the figures they print into
 * Markdown tables. summaryLine writes figures as one line of text and summaryOf reads such a line
 * back; compareBuilds gathers what it reads in one BuildRuns for each build and hands both to
 * comparisonTables. There column looks up one key over the runs, so the keys in the summary line
 * and those asked for here must match, or a figure counts as not measured.
 */
#include "bench/Compare.h"

#include "bench/Goals.h"
#include "bench/Measure.h"
#include "bench/Process.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sched.h>
#include <set>
#include <sstream>

namespace {

constexpr std::string_view kPrefix = "=summary";

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// For times that span several powers of ten.
std::string significant(double value) {
    // Three significant digits: 0.01234 gives 0.0123, where number() would leave 0.01.
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// The values of one figure over the runs, "-" where a run lacks it, and
// their median.
struct Column {
    std::string list;
    std::optional<double> median;
};

// Runs with 1.5, no value and 2.5 give the list "1.50, -, 2.50" and the median of the two values
// present. With no value in any run the median stays empty, which the tables show as "not
// measured".
Column column(const std::vector<Figures>& runs, const std::string& key) {
    Column c;
    std::vector<double> values;
    for (const Figures& run : runs) {
        if (!c.list.empty())
            c.list += ", ";
        const auto it = run.find(key);
        if (it == run.end()) {
            c.list += "-";
            continue;
        }
        values.push_back(it->second);
        c.list += number(it->second);
    }
    if (!values.empty())
        c.median = median(values);
    return c;
}

std::string medianText(const Column& c, std::string (*format)(double) = number) {
    return c.median ? format(*c.median) : "not measured";
}

// A world that grows from a few cells has no walks in either build: blank.
std::string walksText(const Column& before, const Column& after) {
    // The bar ends one cell and begins the next, so the two walks columns stay in place though
    // both are blank.
    if (!before.median && !after.median)
        return " | ";
    return medianText(before) + " | " + medianText(after);
}

std::string verdictText(const Goal& goal, const Column& c) {
    // Blank when nothing was measured, so that a missing figure does not read as a goal missed.
    return c.median ? std::string(verdict(goal, *c.median)) : "";
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? "?" : one;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return text;
}

// The highest-numbered CPU this process may run on, or -1.
int lastAllowedCpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return -1;
    // Searched from the top, so the first CPU found in the set is the highest.
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &set))
            return cpu;
    return -1;
}

} // namespace

std::string summaryLine(const Figures& figures) {
    std::string line(kPrefix);
    char value[32];
    for (const auto& [key, v] : figures) {
        // Nine significant digits, more than the tables show. A value that is not finite would be
        // printed as a word, and summaryOf then refuses the whole line.
        std::snprintf(value, sizeof value, "%.9g", v);
        line += ' ' + key + '=' + value;
    }
    return line;
}

// Strict on purpose of the comparison: one malformed word discards all the figures of the run,
// rather than leaving some of them in the medians. *error is written only when nothing is
// returned.
std::optional<Figures> summaryOf(const std::string& output, std::string* error) {
    std::optional<std::string> last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kPrefix, 0) == 0 &&
            (line.size() == kPrefix.size() || line[kPrefix.size()] == ' '))
            last = line.substr(kPrefix.size());
    if (!last) {
        *error = "no summary line";
        return std::nullopt;
    }
    Figures figures;
    std::istringstream words(*last);
    for (std::string word; words >> word;) {
        const std::size_t eq = word.find('=');
        // Refuses "=5", "abc" and "a=": a figure needs a name, the sign and a value.
        if (eq == 0 || eq == std::string::npos || eq + 1 == word.size()) {
            *error = "not a figure: " + word;
            return std::nullopt;
        }
        const std::string text = word.substr(eq + 1);
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "1.5ms" is caught by where it
        // ended. It also accepts "inf" and "nan", which isfinite turns away; errno is cleared
        // beforehand because strtod sets it on a range error but does not reset it.
        if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
            *error = "not a number: " + word;
            return std::nullopt;
        }
        // emplace keeps the first value and reports the second, so a repeated name is an error and
        // not a silent choice.
        if (!figures.emplace(word.substr(0, eq), value).second) {
            *error = "a figure given twice: " + word;
            return std::nullopt;
        }
    }
    return figures;
}

std::string comparisonTables(const BuildRuns& before, const BuildRuns& after,
                             const std::string& note) {
    std::ostringstream out;
    out << note << "\n\n";
    out << "| goal | before, " << before.runs.size() << " runs | after, " << after.runs.size()
        << " runs | median, before | median, after | goal | moonshot | met, before | met, after "
           "|\n";
    out << "|---|---|---|---:|---:|---|---|---|---|\n";
    for (const Goal& goal : kGoals) {
        const std::string key(goal.key);
        const Column b = column(before.runs, key), a = column(after.runs, key);
        out << "| " << goal.what << " | " << b.list << " " << goal.unit << " | " << a.list << " "
            << goal.unit << " | " << medianText(b) << " | " << medianText(a) << " | "
            << goalText(goal) << " | " << moonshotText(goal) << " | " << verdictText(goal, b)
            << " | " << verdictText(goal, a) << " |\n";
    }

    // The worlds beside QuickLife: ours in each build, and QuickLife's own
    // time from the runs of both, which measure the same program.
    std::vector<Figures> all = before.runs;
    // With five runs of each build, QuickLife's median is taken over ten values, while ours stays
    // separate for each build.
    all.insert(all.end(), after.runs.begin(), after.runs.end());
    out << "\nms a generation, the medians of the runs (QuickLife's over the runs of both), "
           "with ours in ns a live cell and in walks of the list:\n\n";
    out << "| world | ours, before | ours, after | QuickLife | before / QuickLife | after / "
           "QuickLife | ns a cell, before | ns a cell, after | walks, before | walks, after |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [key, what] : kTimedWorlds) {
        const std::string k(key);
        const Column oursBefore = column(before.runs, "ours_ms_" + k),
                     oursAfter = column(after.runs, "ours_ms_" + k);
        // A world that neither build timed gets no row; one that a single build timed keeps its
        // row, with "not measured" for the other.
        if (!oursBefore.median && !oursAfter.median)
            continue;
        out << "| " << what << " | " << medianText(oursBefore, significant) << " | "
            << medianText(oursAfter, significant) << " | "
            << medianText(column(all, "ql_ms_" + k), significant) << " | "
            << medianText(column(before.runs, k + "_ql")) << " | "
            << medianText(column(after.runs, k + "_ql")) << " | "
            << medianText(column(before.runs, k + "_ns"), significant) << " | "
            << medianText(column(after.runs, k + "_ns"), significant) << " | "
            << walksText(column(before.runs, k + "_walks"), column(after.runs, k + "_walks"))
            << " |\n";
    }
    out << "\n(before / QuickLife and after / QuickLife: the medians of each run's own ratio, "
           "itself the median over rounds of one run of ours and one of QuickLife's)\n\n";

    for (const BuildRuns* build : {&before, &after}) {
        if (build->unfinished)
            out << "\n"
                << build->program << ": " << build->unfinished << " run(s) printed no summary\n";
        for (const auto& [problem, runs] : build->problems)
            out << "\n" << build->program << ", in " << runs << " run(s): PROBLEM: " << problem;
        if (!build->problems.empty())
            out << "\n";
    }
    return out.str();
}

// Answers 2 when the process cannot be pinned, 1 when a run of either build gave no readable
// summary, else 0. Problems that the runs report appear in the tables but do not change the
// answer.
int compareBuilds(const CompareOptions& options) {
    const int core = options.core >= 0 ? options.core : lastAllowedCpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (core >= 0 && core < CPU_SETSIZE)
        CPU_SET(core, &set);
    // The runs inherit it.
    if (core < 0 || core >= CPU_SETSIZE || sched_setaffinity(0, sizeof set, &set) != 0) {
        std::fprintf(stderr, "cannot pin to CPU %d\n", core);
        return 2;
    }
    BuildRuns before{options.before, {}, 0, {}}, after{options.after, {}, 0, {}};
    const std::string startTime = utcNow(), startLoad = loadAverage();
    const auto start = Clock::now();
    for (int i = 0; i < options.runs; ++i) {
        // Taking turns spreads a slow change in the machine's load or temperature over both
        // builds, instead of letting it fall on one of them.
        for (BuildRuns* build : {&before, &after}) {
            const auto runStart = Clock::now();
            const ProcessResult run = runProgram(build->program, options.arguments, nullptr, false);
            std::string error;
            const std::optional<Figures> figures =
                run.started ? summaryOf(run.output, &error) : std::nullopt;
            if (!run.started)
                error = "could not be started";
            if (figures)
                build->runs.push_back(*figures);
            else
                ++build->unfinished;
            // A set, because a run may print the same problem more than once, as found and again
            // at its end. BuildRuns::problems counts the runs that had a problem, not the lines.
            std::set<std::string> problems;
            std::istringstream lines(run.output);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("PROBLEM: ", 0) == 0)
                    problems.insert(line.substr(9));
            for (const std::string& p : problems)
                ++build->problems[p];
            // After the run, whose own warnings go to standard error too.
            std::fprintf(stderr, "run %d of %d, %s (%s): %.0f s, %s, %zu problem(s)\n", i + 1,
                         options.runs, build == &before ? "before" : "after",
                         build->program.c_str(), secondsSince(runStart),
                         figures ? "summary read" : error.c_str(), problems.size());
        }
    }
    std::ostringstream note;
    note << "Before: " << options.before << ", after: " << options.after << "; " << options.runs
         << " run(s) of each, alternating, before first, pinned to CPU " << core << "; "
         << startTime << " to " << utcNow() << " (" << number(secondsSince(start) / 60)
         << " min); load average " << startLoad << " at the start, " << loadAverage()
         << " at the end.";
    std::printf("%s", comparisonTables(before, after, note.str()).c_str());
    return before.unfinished || after.unfinished ? 1 : 0;
}
