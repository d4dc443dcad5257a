/*
 * Turns a goal's limits into words and judges a measured value against them, with a limit of 0
 * standing for no limit.
 */
#include "bench/Goals.h"

#include <cstdio>
#include <string>

namespace {

std::string limitText(const Goal& goal, double limit) {
    char text[64];
    if (goal.unit == "x")
        std::snprintf(text, sizeof text, limit == 1 ? "at par" : "within %gx", limit);
    else
        std::snprintf(text, sizeof text, "at most %g %.*s", limit,
                      static_cast<int>(goal.unit.size()), goal.unit.data());
    return text;
}

} // namespace

std::string_view verdict(const Goal& goal, double value) {
    // Tested first, since a positive figure would otherwise count as missed against 0. With limits
    // 3 and 2, 1.9 meets the moonshot, 2.5 is met and 3.1 is missed.
    if (goal.most == 0)
        return "";
    if (goal.moonshot != 0 && value <= goal.moonshot)
        return "met, and the moonshot";
    return value <= goal.most ? "met" : "missed";
}

std::string goalText(const Goal& goal) {
    return goal.most == 0 ? "a figure" : limitText(goal, goal.most);
}

std::string moonshotText(const Goal& goal) {
    return goal.moonshot == 0 ? "" : limitText(goal, goal.moonshot);
}
