/*
 * Runs bgolly on a pattern file and reads speed and population from the text it prints. The
 * constructor writes the cells to a temporary file, run() starts one process on it and hands the
 * output to parseBgollyOutput, and the two public methods each take one figure from the result. A
 * failed write shows only later, as an empty file_ that makes each run report an error. Errors
 * travel as text through the caller's pointer, which is written only on failure.
 */
#include "bench/Golly.h"

#include "bench/Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace {

// Accepts the text only when strtod used up the whole of it, so "1.5s" is refused. The empty text
// needs its own test, because strtod would then stop at its end too.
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
    // Eighteen digits always fit in an int64_t, while nineteen might not, and stoll would throw.
    // Text of commas alone ends here as well.
    if (digits.empty() || digits.size() > 18)
        return false;
    *count = std::stoll(digits);
    return true;
}

} // namespace

// Goes by the shape of each line: two words are a timestamp, three with "pop" in the middle a
// population, and other lines are passed over. The result is ok only when generation 0 and, after
// it, the generation asked for were both seen.
BgollyTimes parseBgollyOutput(const std::string& output, int64_t generations) {
    BgollyTimes times;
    bool loaded = false, finished = false;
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
            // Each timestamp clears this, so a population is taken only when the latest timestamp
            // was that of the generation asked for.
            atEnd = false;
            if (count == 0 && !loaded) {
                loaded = true;
                times.loadedAt = seconds;
            } else if (count == generations && loaded) {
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
    else if (!finished)
        times.error = "bgolly's output never reached generation " + std::to_string(generations);
    times.ok = times.error.empty();
    return times;
}

QuickLife::QuickLife(std::string bgolly, const Cells& cells) : bgolly_(std::move(bgolly)) {
    std::string name =
        (std::filesystem::temp_directory_path() / "marovine_bench_XXXXXX.lif").string();
    // The 4 is the length of ".lif", which mkstemps leaves in place while it fills in the X's.
    // From here on name holds the file's real path.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0)
        return;
    FILE* file = fdopen(fd, "w");
    // Only a successful fdopen takes over the descriptor; until then it has to be closed here by
    // hand.
    if (!file) {
        close(fd);
        unlink(name.c_str());
        return;
    }
    bool written = std::fputs("#Life 1.06\n", file) >= 0;
    for (auto [x, y] : cells)
        written = written && std::fprintf(file, "%d %d\n", x, y) > 0;
    // fclose stands first so that it runs even after a failed write. Its result counts too, as
    // buffered text may fail to reach the disk only at this point.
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

std::optional<BgollyTimes> QuickLife::run(int64_t generations, bool quiet, std::string* error) {
    if (file_.empty()) {
        *error = "could not write a temporary pattern file";
        return std::nullopt;
    }
    std::vector<std::string> arguments{
        "-a", "QuickLife", "-r", "B3/S23", "-b", "-m", std::to_string(generations)};
    if (quiet)
        arguments.push_back("-q");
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
    BgollyTimes times = parseBgollyOutput(process.output, generations);
    if (!times.ok) {
        *error = times.error + ":\n" + process.output;
        return std::nullopt;
    }
    return times;
}

std::optional<double> QuickLife::msPerGeneration(int64_t generations, std::string* error) {
    const std::optional<BgollyTimes> times = run(generations, true, error);
    if (!times)
        return std::nullopt;
    // Taking the difference leaves out the start of the process and the loading: from 0.5 s to 2.5
    // s over 1000 generations is 2 ms each.
    return 1e3 * (times->finishedAt - times->loadedAt) / static_cast<double>(generations);
}

std::optional<int64_t> QuickLife::population(int64_t generations, std::string* error) {
    const std::optional<BgollyTimes> times = run(generations, false, error);
    if (!times)
        return std::nullopt;
    // Still the initial -1 when no population line followed the last generation.
    if (times->population < 0) {
        *error = "bgolly printed no population at generation " + std::to_string(generations);
        return std::nullopt;
    }
    return times->population;
}
