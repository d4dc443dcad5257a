// Memory of a 10^6 soup: built, at its first step's peak, and once it has
// died down, measured in a fresh process.
#include "bench/Child.h"
#include "bench/Sections.h"

#include <cstdio>

void memorySection(Bench& bench) {
    std::printf("\n== Memory: soup(10^6) in a fresh process ==\n");
    std::vector<std::string> arguments{"--memory-child"};
    if (bench.options.quick)
        arguments.push_back("--quick");
    const ChildFigures figures = runChild(bench, arguments, "memory");
    if (auto it = figures.find("peak"); it != figures.end())
        bench.results.peakBytesPerCell = it->second;
    if (auto it = figures.find("settled"); it != figures.end())
        bench.results.settledRatio = it->second;
}
