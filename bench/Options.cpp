#include "bench/Options.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

bool Options::measures(int size) const {
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

std::vector<std::string> Options::forChild() const {
    std::vector<std::string> arguments;
    if (quick)
        arguments.push_back("--quick");
    std::string cells = "--cells=";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i)
            cells += ',';
        cells += std::to_string(sizes[i]);
    }
    arguments.push_back(cells);
    arguments.push_back("--repeat=" + std::to_string(repeat));
    return arguments;
}

bool parseOptions(std::span<const std::string> arguments,
                  std::span<const std::string_view> sections, Options* options) {
    for (const std::string& arg : arguments) {
        if (arg == "--quick") {
            options->quick = true;
        } else if (arg.rfind("--cells=", 0) == 0) {
            options->sizes.clear();
            std::istringstream sizes(arg.substr(8));
            for (std::string size; std::getline(sizes, size, ',');)
                options->sizes.push_back(std::atoi(size.c_str()));
        } else if (arg.rfind("--repeat=", 0) == 0) {
            options->repeat = std::max(1, std::atoi(arg.c_str() + 9));
        } else if (arg == "--check-child") {
            options->checkChild = true;
        } else if (arg == "--memory-child") {
            options->memoryChild = true;
        } else if (arg.rfind("--factor-child=", 0) == 0) {
            options->factorChild = std::atoi(arg.c_str() + 15);
            if (options->factorChild < 1) {
                std::fprintf(stderr, "not a scale factor: %s\n", arg.c_str() + 15);
                return false;
            }
        } else if (arg.rfind("--section=", 0) == 0) {
            std::istringstream names(arg.substr(10));
            for (std::string name; std::getline(names, name, ',');) {
                if (name == "walk")
                    name = "step"; // the walks are measured with the steps
                if (std::find(sections.begin(), sections.end(), name) == sections.end()) {
                    std::fprintf(stderr, "unknown section: %s\n", name.c_str());
                    return false;
                }
                options->sections.insert(name);
            }
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return false;
        }
    }
    if (options->sections.empty())
        options->sections.insert(sections.begin(), sections.end());
    return true;
}

void usage(FILE* to, std::span<const std::string_view> sections) {
    // The names, wrapped under the first.
    std::vector<std::string> words;
    for (std::string_view name : sections) {
        words.emplace_back(name);
        if (name == "step")
            for (const char* word : {"(with", "the", "walks;", "also", "called", "walk)"})
                words.emplace_back(word);
    }
    words.emplace_back("(default:");
    words.emplace_back("all)");
    std::string names = "  sections:";
    std::size_t lineStart = 0;
    for (const std::string& word : words) {
        if (names.size() - lineStart + 1 + word.size() > 78) {
            names += "\n           ";
            lineStart = names.size() - 11;
        }
        names += ' ' + word;
    }
    std::fprintf(to,
                 "usage: marovine_bench [--quick] [--section=NAME[,NAME...]]...\n"
                 "%s\n"
                 "  --quick   fewer repetitions (3, and 1 at 10^6 cells) and no wait for the\n"
                 "            soup to die down in the memory section\n"
                 "  --cells=N[,N...]  only these sizes of soup in the step and tick tables\n"
                 "  --repeat=K        K times the ticks, to run under a profiler\n",
                 names.c_str());
}
