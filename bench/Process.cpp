/*
 * Looks programs up in PATH and runs them as child processes whose output comes back through a
 * pipe. runProgram blocks until the output has ended and the child has been waited for. It reads
 * first and waits second, because a child that fills the pipe cannot finish until someone reads
 * it. When the pipe or the spawn fails, started stays false and there is no child to wait for.
 */
#include "bench/Process.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    const std::string directories = path;
    std::size_t start = 0;
    // With "/usr/bin:/bin" the ends are 8 and 13, the latter the string's size; start then becomes
    // 14 and the loop stops.
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        // An empty entry means the current directory, which is not searched:
        // only an installed program is meant.
        if (end > start) {
            const std::string candidate = directories.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

ProcessResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::function<void(const std::string&)>& onLine, bool withErrors) {
    ProcessResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // The child performs these actions in the order they were added, so the pipe's own descriptors
    // are closed only after the copies to 1 and 2 are made.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    std::vector<std::string> strings{path};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into strings, which must not change or go away before the spawn.
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end of its own, the read below would never see the end of
    // the output.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return result;
    }
    result.started = true;

    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t newline;
        // A read can end in the middle of a line or bring several. After "ab\ncd" and then "ef\n",
        // onLine gets "ab" and "cdef"; pending holds the "cd" in between.
        while ((newline = pending.find('\n')) != std::string::npos) {
            if (onLine)
                onLine(pending.substr(0, newline));
            pending.erase(0, newline + 1);
        }
    }
    // A last line without a newline is still handed over.
    if (onLine && !pending.empty())
        onLine(pending);
    close(fds[0]);

    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (waited == pid && WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}
