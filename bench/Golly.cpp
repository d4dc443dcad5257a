#include "bench/Golly.h"

#include "bench/Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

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
    if (digits.empty() || digits.size() > 18)
        return false;
    *count = std::stoll(digits);
    return true;
}

// A Life 1.06 file of the cells in the temporary directory, removed when this goes.
class PatternFile {
  public:
    explicit PatternFile(const Cells& cells) {
        std::string name =
            (std::filesystem::temp_directory_path() / "marovine_bench_XXXXXX.lif").string();
        const int fd = mkstemps(name.data(), 4);
        if (fd < 0)
            return;
        FILE* file = fdopen(fd, "w");
        if (!file) {
            close(fd);
            unlink(name.c_str());
            return;
        }
        path_ = name;
        bool written = std::fputs("#Life 1.06\n", file) >= 0;
        for (auto [x, y] : cells)
            written = written && std::fprintf(file, "%d %d\n", x, y) > 0;
        written = std::fclose(file) == 0 && written;
        if (!written) {
            unlink(path_.c_str());
            path_.clear();
        }
    }
    ~PatternFile() {
        if (!path_.empty())
            unlink(path_.c_str());
    }
    PatternFile(const PatternFile&) = delete;
    PatternFile& operator=(const PatternFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace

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

QuickLifeResult measureQuickLife(const std::string& bgolly, const Cells& cells, int64_t generations,
                                 int runs) {
    QuickLifeResult result;
    const PatternFile file(cells);
    if (file.path().empty()) {
        result.error = "could not write a temporary pattern file";
        return result;
    }
    const std::vector<std::string> common{
        "-a", "QuickLife", "-r", "B3/S23", "-b", "-m", std::to_string(generations)};
    auto run = [&](bool quiet, BgollyTimes* times) {
        std::vector<std::string> arguments = common;
        if (quiet)
            arguments.push_back("-q");
        arguments.push_back(file.path());
        const ProcessResult process = runProgram(bgolly, arguments);
        if (!process.started) {
            result.error = "could not start " + bgolly;
            return false;
        }
        if (process.exitCode != 0) {
            result.error = "bgolly exited with status " + std::to_string(process.exitCode) + ": " +
                           process.output;
            return false;
        }
        *times = parseBgollyOutput(process.output, generations);
        if (!times->ok) {
            result.error = times->error + ":\n" + process.output;
            return false;
        }
        return true;
    };
    for (int i = 0; i < runs; ++i) {
        BgollyTimes times;
        if (!run(true, &times))
            return result;
        result.msPerGeneration.push_back(1e3 * (times.finishedAt - times.loadedAt) /
                                         static_cast<double>(generations));
    }
    BgollyTimes counted;
    if (!run(false, &counted))
        return result;
    if (counted.population < 0) {
        result.error = "bgolly printed no population at generation " + std::to_string(generations);
        return result;
    }
    result.population = counted.population;
    result.ok = true;
    return result;
}
