/*
 * Reads a run-length encoded pattern into a list of live cells. readRle works in two passes: the
 * first goes line by line, drops comments, hands the header to readHeader and gathers the rest
 * into one body; the second goes through the body character by character, moving a position and
 * adding cells. Errors come back as text in the pattern, with ok left false, and the cells read
 * before an error may still be in it. readRleFile adds the path to the message.
 */
#include "bench/Rle.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char may have.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string withoutSpaces(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            kept += c;
    return kept;
}

// "x = 126, y = 97, rule = B3/S23": the size and, if named, the rule.
bool readHeader(const std::string& line, RlePattern* pattern) {
    // With the whitespace gone, the '\r' of a Windows line end cannot cling to the last value
    // either.
    std::istringstream fields(withoutSpaces(line));
    for (std::string field; std::getline(fields, field, ',');) {
        const std::size_t eq = field.find('=');
        if (eq == std::string::npos) {
            pattern->error = "a header field without '=': " + field;
            return false;
        }
        const std::string key = lower(field.substr(0, eq)), value = field.substr(eq + 1);
        if (key == "x" || key == "y") {
            // At most nine digits, so that stoi neither throws nor overflows.
            const bool digits = !value.empty() && value.size() < 10 &&
                                std::all_of(value.begin(), value.end(),
                                            [](unsigned char c) { return std::isdigit(c); });
            if (!digits) {
                pattern->error = "the header's " + key + " is not a size: " + value;
                return false;
            }
            (key == "x" ? pattern->width : pattern->height) = std::stoi(value);
        } else if (key == "rule") {
            // Conway's rule in either of the two ways of writing it.
            const std::string rule = lower(value);
            // The rule is compared in lower case, so "B3/S23" matches. A key other than x, y and
            // rule is passed over without an error.
            if (rule != "b3/s23" && rule != "23/3") {
                pattern->error = "not Conway's rule: " + value;
                return false;
            }
        }
    }
    return true;
}

} // namespace

RlePattern readRle(const std::string& text) {
    RlePattern pattern;
    std::istringstream lines(text);
    std::string line, body;
    bool header = false;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        // Only before the pattern starts: a '#' line between its rows goes into the body and is
        // refused there as a bad character.
        if (body.empty() && line[first] == '#')
            continue;
        if (body.empty() && !header && (line[first] == 'x' || line[first] == 'X')) {
            header = true;
            if (!readHeader(line, &pattern))
                return pattern;
            continue;
        }
        body += line;
        body += '\n';
        // Lines after the '!' are not read, so notes below the pattern do no harm.
        if (line.find('!') != std::string::npos)
            break;
    }

    int32_t x = 0, y = 0;
    int64_t count = 0;
    bool counted = false, ended = false;
    for (char c : body) {
        // Skipped without touching the count, so a count may be split from its letter or even in
        // itself by a line break: "1", then "2o" on the next line, is 12 live cells.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (c >= '0' && c <= '9') {
            count = count * 10 + (c - '0');
            counted = true;
            // Checked after each digit, so count is at most 10000000009 here, too much for 32 bits
            // but not for 64.
            if (count > 1000000000) {
                pattern.error = "a run longer than a billion cells";
                return pattern;
            }
            continue;
        }
        // counted tells a missing count from a zero one: "o" is one cell, "0o" is none.
        const int64_t run = counted ? count : 1;
        count = 0;
        counted = false;
        if (c == 'b' || c == '.') {
            x = static_cast<int32_t>(x + run);
        } else if (c == 'o') {
            // For example, "bo$2bo$3o!" gives (1,0), (2,1), (0,2), (1,2) and (2,2).
            for (int64_t i = 0; i < run; ++i)
                pattern.cells.emplace_back(static_cast<int32_t>(x + i), y);
            x = static_cast<int32_t>(x + run);
        } else if (c == '$') {
            // "3$" goes down three rows, leaving two empty ones between.
            y = static_cast<int32_t>(y + run);
            x = 0;
        } else if (c == '!') {
            ended = true;
            break;
        } else {
            pattern.error = std::string("not a cell of Conway's Life: '") + c + "'";
            return pattern;
        }
    }
    // Still set only when the body ran out after a number, since every letter clears it.
    if (counted) {
        pattern.error = "a count with nothing after it";
        return pattern;
    }
    if (!ended) {
        pattern.error = "no '!' at the end of the pattern";
        return pattern;
    }
    // Set nowhere else, so each earlier return reports a failure.
    pattern.ok = true;
    return pattern;
}

RlePattern readRleFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        RlePattern pattern;
        pattern.error = "cannot read " + path;
        return pattern;
    }
    std::ostringstream text;
    text << file.rdbuf();
    RlePattern pattern = readRle(text.str());
    if (!pattern.ok)
        pattern.error = path + ": " + pattern.error;
    return pattern;
}
