// Marovine's speed and memory. Every cost is stated as a ratio to a walk of
// the very list it then steps or draws, measured in the same process right
// before it, so the figures hold on a noisy shared machine.
#include "bench/Bench.h"
#include "bench/Compare.h"
#include "bench/MemoryChild.h"
#include "bench/Sections.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string_view> names;
    for (const Section& section : kSections)
        names.push_back(section.name);
    // Help is looked for before parsing, so it works even beside an argument that parseOptions()
    // refuses. It goes to stdout with status 0, a refusal to stderr with status 2.
    for (const std::string& arg : arguments)
        if (arg == "--help") {
            usage(stdout, names);
            return 0;
        }
    Options options;
    if (!parseOptions(arguments, names, &options)) {
        usage(stderr, names);
        return 2;
    }
    // A build to compare turns this process into a driver: it returns the status of
    // compareBuilds() and runs no section of its own.
    if (!options.before.empty())
        return compareBuilds(
            {options.before, options.after, options.runs, options.core, options.passOn});
    // The options are moved from here, so everything below reads bench.options.
    Bench bench(std::move(options));
    try {
        // The child modes return before the banner is printed, so neither it nor the summary gets
        // into a child's output.
        if (bench.options.checkChild)
            return checkChild(bench);
        if (bench.options.memoryChild)
            return memoryChild(bench.options);
        if (bench.options.factorChild)
            return factorChild(bench);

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
                    bench.repetitions(1000), bench.repetitions(1000000));
        // Output to a pipe or a file is buffered in blocks, so flushing here and after each
        // section lets a reader follow the run and keeps finished sections if a later one crashes.
        std::fflush(stdout);

        // Sections run in the order of the table, whatever order the arguments named them in.
        for (const Section& section : kSections) {
            if (bench.options.sections.count(std::string(section.name))) {
                section.run(bench);
                std::fflush(stdout);
            }
        }
        // This must come after the loop, since it reads the results that the sections filled in.
        summary(bench);
        std::printf("\n%zu problem(s); whole run %.0f s\n", bench.problems().size(),
                    secondsSince(start));
        for (const std::string& p : bench.problems())
            std::printf("PROBLEM: %s\n", p.c_str());
    } catch (const std::exception& e) {
        std::printf("PROBLEM: the benchmark stopped: %s\n", e.what());
        return 1;
    }
    // A run that measured everything still fails if any problem was noted on the way.
    return bench.problems().empty() ? 0 : 1;
}
