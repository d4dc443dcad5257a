/*
 * Records the problems a run finds and builds each benchmark world on first request. The maps
 * never erase an entry, so the references handed out last as long as the Bench.
 */
#include "bench/Bench.h"

#include <cstdio>

void Bench::problem(const std::string& text) {
    std::printf("PROBLEM: %s\n", text.c_str());
    std::fflush(stdout);
    problems_.push_back(text);
}

int Bench::repetitions(std::size_t cells) const {
    if (cells >= 1000000)
        return options.quick ? 1 : 3;
    return options.quick ? 3 : 5;
}

const Cells& Bench::soup(int cells, bool rows) {
    auto it = soups_.find({cells, rows});
    if (it == soups_.end()) {
        // soup(cells) here is this method again, so the unsorted soup is cached too; ::soup makes
        // it.
        Cells made = rows ? rowOrdered(soup(cells)) : ::soup(cells);
        it = soups_.emplace(std::pair(cells, rows), std::move(made)).first;
    }
    return it->second;
}

const Cells& Bench::world(const std::string& key, const std::function<Cells()>& make) {
    auto it = worlds_.find(key);
    if (it == worlds_.end())
        it = worlds_.emplace(key, make()).first;
    return it->second;
}
