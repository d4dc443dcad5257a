// Sections measured in a process of their own: this program again, with
// an argument that says what to measure. The child prints its table, which
// is passed on as it comes, and ends with one line of figures for the
// parent, "=figures name=value ...". What it writes to standard error,
// such as Qt's warnings, goes to this program's.
#pragma once

#include "bench/Bench.h"

#include <map>
#include <string>
#include <vector>

using ChildFigures = std::map<std::string, double>;

// Runs the child and returns its figures; a problem it printed is recorded,
// and one is added when it cannot start or fails, naming the section `what`.
ChildFigures runChild(Bench& bench, const std::vector<std::string>& arguments, const char* what);

// The line of figures a child ends with.
std::string figuresLine(const ChildFigures& figures);
