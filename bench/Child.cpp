/*
 * Runs this same executable again with other arguments and turns what it prints into figures and
 * problems. Each line is handled as it arrives; how the process ended is judged afterwards, and
 * figures received before a failure are still returned.
 */
#include "bench/Child.h"

#include "bench/Process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* kFigures = "=figures";

} // namespace

std::string figuresLine(const ChildFigures& figures) {
    std::ostringstream line;
    line << kFigures;
    // The stream keeps six significant digits: 1234567 is written as 1.23457e+06, which atof reads
    // back.
    for (const auto& [name, value] : figures)
        line << ' ' << name << '=' << value;
    return line.str();
}

ChildFigures runChild(Bench& bench, const std::vector<std::string>& arguments, const char* what) {
    ChildFigures figures;
    std::fflush(stdout);
    char self[4096];
    // readlink writes no terminating zero, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        bench.problem(std::string("cannot find this program's own file to run the ") + what +
                      " section");
        return figures;
    }
    self[length] = '\0';
    const std::string prefix = kFigures;
    const ProcessResult child = runProgram(
        self, arguments,
        [&](const std::string& line) {
            if (line.rfind(prefix, 0) == 0) {
                // "=figures cases=15 failed=0" stores 15 and 0 under those names; a word without
                // '=' is skipped.
                std::istringstream words(line.substr(prefix.size()));
                for (std::string word; words >> word;) {
                    const std::size_t eq = word.find('=');
                    if (eq != std::string::npos)
                        figures[word.substr(0, eq)] = std::atof(word.c_str() + eq + 1);
                }
            } else {
                // Recorded without printing, because the line itself is passed on just below.
                if (line.rfind("PROBLEM: ", 0) == 0)
                    bench.childProblem(line.substr(9));
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
        },
        false);
    // At most one of these is recorded: the exit status matters just for a child that started and
    // was not killed.
    if (!child.started)
        bench.problem(std::string("the ") + what + " process could not be started");
    else if (child.signal)
        bench.problem(std::string("the ") + what + " process was killed by signal " +
                      std::to_string(child.signal) + " (" + strsignal(child.signal) + ")");
    else if (child.exitCode != 0)
        bench.problem(std::string("the ") + what + " process failed (exit status " +
                      std::to_string(child.exitCode) + ")");
    return figures;
}
