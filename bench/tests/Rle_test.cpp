/*
 * Checks the reader of RLE pattern files at three levels. Short texts with cells worked out by
 * hand cover the format and its errors, two patterns from Golly's library cover real files, and a
 * path that does not exist covers the message for a file that cannot be opened. The library test
 * is skipped where the patterns are not installed.
 */
#include "bench/Golly.h"
#include "bench/Rle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(Rle, ReadsRunsRowsAndTheHeader) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        Cells cells;
        // Both stay 0 when the text has no header; they are not worked out from the cells.
        int width, height;
    };
    // In the glider, "bo" skips one place and sets (1,0), "2bo" skips two and sets (2,1), and "3o"
    // fills x from 0 to 2 in row 2. A count before "$" moves down that many rows, so "o2$o!" goes
    // from row 0 to row 2. A text without its "!" is refused even if all its cells could be read.
    const Case cases[] = {
        {"a glider",
         "x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n",
         true,
         {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
         3,
         3},
        {"comments, no header, runs of more than one digit",
         "#N line\n#C a comment\n12b2o!",
         true,
         {{12, 0}, {13, 0}},
         0,
         0},
        {"a run of rows skips the empty ones", "o2$o!", true, {{0, 0}, {0, 2}}, 0, 0},
        {"the old way, b and o alone, lines broken anywhere",
         "x=4,y=2\nboo\nb$\n.o!",
         true,
         {{1, 0}, {2, 0}, {1, 1}},
         4,
         2},
        {"the rule written the other way", "x = 1, y = 1, rule = 23/3\no!", true, {{0, 0}}, 1, 1},
        {"what follows the end is not read", "o!\n#C 3o$\nzz", true, {{0, 0}}, 0, 0},
        {"another rule", "x = 1, y = 1, rule = B36/S23\no!", false, {}, 0, 0},
        {"a state of another rule", "x = 2, y = 1\nAB!", false, {}, 0, 0},
        {"no end", "x = 2, y = 1\n2o", false, {}, 0, 0},
        {"a count with nothing after it", "2o3", false, {}, 0, 0},
        {"a size that is not one", "x = -3, y = 1\no!", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RlePattern pattern = readRle(c.text);
        EXPECT_EQ(pattern.ok, c.ok) << pattern.error;
        // The error text is empty exactly when the pattern was read.
        EXPECT_EQ(pattern.ok, pattern.error.empty());
        if (!c.ok)
            continue;
        // The lists are compared in order, so cells must come row by row and from left to right,
        // as the text gives them.
        EXPECT_EQ(pattern.cells, c.cells);
        EXPECT_EQ(pattern.width, c.width);
        EXPECT_EQ(pattern.height, c.height);
    }
}

// The library's files as Debian's golly ships them, each with its cell
// count as bgolly 3.3 gives it at generation 0.
TEST(Rle, ReadsGollysGunAndPuffer) {
    const std::filesystem::path library = kGollyLifePatterns;
    // A missing library says nothing about the reader, so the test is skipped rather than failed.
    if (!std::filesystem::is_directory(library))
        GTEST_SKIP() << "Golly's pattern library is not installed (Debian's golly package)";
    struct Case {
        const char* file;
        std::size_t cells;
        int width, height;
    };
    const Case cases[] = {
        {"Guns/period-52-glider-gun.rle", 908, 126, 97},
        {"Puffers/puffer-train.rle", 22, 5, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const RlePattern pattern = readRleFile((library / c.file).string());
        // The test must stop here on failure: without cells, minmax_element() returns the end of
        // the list, which may not be dereferenced below.
        ASSERT_TRUE(pattern.ok) << pattern.error;
        EXPECT_EQ(pattern.cells.size(), c.cells);
        EXPECT_EQ(pattern.width, c.width);
        EXPECT_EQ(pattern.height, c.height);
        // Every cell in the box the header gives, and the box filled to its edges.
        const auto [left, right] =
            std::minmax_element(pattern.cells.begin(), pattern.cells.end(),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto [top, bottom] =
            std::minmax_element(pattern.cells.begin(), pattern.cells.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
        // The extremes must touch the header's box on all four sides: a width of 126 means x from
        // 0 to 125. A row or column lost in reading would move one of them.
        EXPECT_EQ(left->first, 0);
        EXPECT_EQ(right->first, c.width - 1);
        EXPECT_EQ(top->second, 0);
        EXPECT_EQ(bottom->second, c.height - 1);
        // The cell count alone would not notice one cell read twice and another lost; the set
        // does.
        std::set<std::pair<int32_t, int32_t>> distinct(pattern.cells.begin(), pattern.cells.end());
        EXPECT_EQ(distinct.size(), pattern.cells.size());
    }
}

// The path must appear in the error, so that someone running many patterns can tell which file was
// at fault.
TEST(Rle, SaysWhichFileItCannotRead) {
    const RlePattern pattern = readRleFile("/nonexistent/pattern.rle");
    EXPECT_FALSE(pattern.ok);
    EXPECT_NE(pattern.error.find("/nonexistent/pattern.rle"), std::string::npos);
}

} // namespace
