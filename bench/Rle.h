// A reader of run-length encoded Life patterns, as Golly's pattern library
// ships them, for the benchmark's worlds.
#pragma once

#include "bench/BenchWorld.h"

#include <string>

// The live cells of a pattern, row by row from the top, each row left to
// right, the top left corner of its box at (0, 0) and y growing down; the
// width and height its "x = ..., y = ..." line gives, or 0 without one.
struct RlePattern {
    bool ok = false;
    std::string error;
    Cells cells;
    int width = 0, height = 0;
};

// The text of a .rle file: '#' lines before the pattern are comments; the
// header line may name the rule, which must be Conway's (B3/S23); in the
// pattern 'b' or '.' is a dead cell, 'o' a live one, '$' ends a row, each
// maybe after a count, and '!' ends the pattern. Whitespace is ignored.
RlePattern readRle(const std::string& text);

// The same read from a file.
RlePattern readRleFile(const std::string& path);
