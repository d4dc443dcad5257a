/*
 * Turns the command line into an Options, writes part of an Options back into arguments for a
 * child process, and prints the help. parseOptions goes over the arguments once; a mistake stops
 * it with a message, and what was set before it stays set, so the options are of use only after it
 * returns true. Two rules need the whole line and come after that pass: --before and --after as a
 * pair, and the default of all sections. forChild spells --quick, --cells and --repeat as
 * parseOptions reads them, so the two must change together.
 */
#include "bench/Options.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

bool Options::measures(int size) const {
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

// The sizes and the repeat are written out even when they are the defaults, giving
// "--cells=1000,10000,100000,1000000" and "--repeat=1". The sections and the child mode are not
// among the arguments.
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

namespace {

// Digits only, and not too many for an int.
bool parseWhole(const std::string& text, int* value) {
    // Nine digits make at most 999999999, which a 32-bit int holds, so atoi cannot overflow. A
    // sign is not a digit, so negative numbers are refused; on failure *value keeps what it had.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::atoi(text.c_str());
    return true;
}

} // namespace

bool parseOptions(std::span<const std::string> arguments,
                  std::span<const std::string_view> sections, Options* options) {
    for (const std::string& arg : arguments) {
        // The four arguments that steer a comparison stay out of passOn, or each run would start a
        // comparison of its own. The others go in as written and are still read below, so --quick
        // both lands in passOn and sets quick.
        const bool forRuns = arg.rfind("--before=", 0) != 0 && arg.rfind("--after=", 0) != 0 &&
                             arg.rfind("--runs=", 0) != 0 && arg.rfind("--core=", 0) != 0;
        if (forRuns)
            options->passOn.push_back(arg);
        // rfind from position 0 can match only at the start, which makes it a test for a prefix.
        // The numbers given to substr, and added to c_str(), are the prefix lengths: "--before="
        // has 9 characters.
        if (arg.rfind("--before=", 0) == 0) {
            options->before = arg.substr(9);
        } else if (arg.rfind("--after=", 0) == 0) {
            options->after = arg.substr(8);
        } else if (arg.rfind("--runs=", 0) == 0) {
            if (!parseWhole(arg.substr(7), &options->runs) || options->runs < 1) {
                std::fprintf(stderr, "not a number of runs: %s\n", arg.c_str() + 7);
                return false;
            }
        } else if (arg.rfind("--core=", 0) == 0) {
            // Zero is accepted here, unlike for --runs, since CPUs are numbered from 0.
            if (!parseWhole(arg.substr(7), &options->core)) {
                std::fprintf(stderr, "not a CPU: %s\n", arg.c_str() + 7);
                return false;
            }
        } else if (arg == "--quick") {
            options->quick = true;
        } else if (arg.rfind("--cells=", 0) == 0) {
            // The sizes given replace the defaults, and a later --cells replaces an earlier one,
            // whereas --section adds to the names already given.
            options->sizes.clear();
            std::istringstream sizes(arg.substr(8));
            for (std::string size; std::getline(sizes, size, ',');)
                options->sizes.push_back(std::atoi(size.c_str()));
        } else if (arg.rfind("--repeat=", 0) == 0) {
            // atoi gives 0 for text that does not start with a number, so "--repeat=x", like 0 or
            // a negative number, becomes 1.
            options->repeat = std::max(1, std::atoi(arg.c_str() + 9));
        } else if (arg == "--check-child") {
            options->checkChild = true;
        } else if (arg == "--memory-child") {
            options->memoryChild = true;
        } else if (arg.rfind("--factor-child=", 0) == 0) {
            options->factorChild = std::atoi(arg.c_str() + 15);
            // Zero is also the value that means no factor child, so it cannot serve as a factor;
            // text without a number ends up here as 0 as well.
            if (options->factorChild < 1) {
                std::fprintf(stderr, "not a scale factor: %s\n", arg.c_str() + 15);
                return false;
            }
        } else if (arg.rfind("--section=", 0) == 0) {
            std::istringstream names(arg.substr(10));
            for (std::string name; std::getline(names, name, ',');) {
                if (name == "walk")
                    name = "step"; // the walks are measured with the steps
                // Looked up after the renaming, so "walk" passes as long as "step" is a section.
                // The set merges repeats: "walk,step" runs step once.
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
    // The two sides differ when exactly one of the programs is given; none or both pass.
    if (options->before.empty() != options->after.empty()) {
        std::fprintf(stderr, "--before and --after go together\n");
        return false;
    }
    // Filled in only after the pass, since names put in earlier would be joined by those of
    // --section instead of replaced.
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
        // The 1 is the blank put before the word, so no line grows beyond 78 characters unless a
        // single word is too long for it.
        if (names.size() - lineStart + 1 + word.size() > 78) {
            names += "\n           ";
            // The break is a newline and 11 blanks, so 11 back from the new end is where the new
            // line starts. The 11 blanks match the length of "  sections:", which lines the words
            // up under the first.
            lineStart = names.size() - 11;
        }
        names += ' ' + word;
    }
    std::fprintf(
        to,
        "usage: marovine_bench [--quick] [--section=NAME[,NAME...]]... [--cells=N[,N...]]\n"
        "%s\n"
        "  --quick   fewer repetitions (3, and 1 at 10^6 cells) and no wait for the\n"
        "            soup to die down in the memory section\n"
        "  --cells=N[,N...]  only these sizes of soup in the step and tick tables\n"
        "  --repeat=K        K times the ticks, to run under a profiler\n"
        "  --before=PROGRAM --after=PROGRAM [--runs=N] [--core=CPU]\n"
        "            run two builds of this benchmark in turn, N times each (3), pinned\n"
        "            to one CPU (the last this process may use), each with the other\n"
        "            arguments given, and print their summaries side by side as\n"
        "            Markdown tables\n",
        names.c_str());
}
