// Running another program without a shell, its output read line by line.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The first executable file called `name` in the directories of PATH, or an
// empty string.
std::string findOnPath(const std::string& name);

struct ProcessResult {
    bool started = false;
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string output; // standard output and, unless left apart, standard error
};

// Runs `path` with these arguments (argv[0] is `path`), passing every line it
// prints to onLine, if given, as it comes. Its standard error is read with
// its output, or, if not `withErrors`, left as this program's own.
ProcessResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::function<void(const std::string&)>& onLine = nullptr,
                         bool withErrors = true);
