/*
 * Checks the two halves of the bgolly bridge: reading its printed timestamps, and passing cells
 * through a real run. The parser test feeds fixed outputs to parseBgollyOutput from a table, so it
 * needs no bgolly installed. The QuickLife test starts the program found on the PATH and compares
 * the cells that come back with positions known from the patterns' periods.
 */
#include "bench/Golly.h"
#include "bench/Process.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What bgolly 3.3 printed, as captured from real runs.
const char* const kAcornQuiet = "This is bgolly 3.3 Copyright 2005-2019 The Golly Gang.\n"
                                "- bgolly -a QuickLife -b -q -m 5206 acorn.rle\n"
                                "0.00104284 0\n"
                                "0.00107288 2\n"
                                "0.0011189 86\n"
                                "0.00236583 1,110\n"
                                "0.0111609 5,206\n";
// Without -q a pop line follows each timestamp, giving the population at the generation just above
// it: 509,844 belongs to generation 2.
const char* const kSoupCounted = "This is bgolly 3.3 Copyright 2005-2019 The Golly Gang.\n"
                                 "- bgolly -a QuickLife -b -m 10 soup.lif\n"
                                 "0.197978 0\n"
                                 "0.198313 pop 1,000,000\n"
                                 "0.199509 2\n"
                                 "0.199813 pop 509,844\n"
                                 "0.206223 10\n"
                                 "0.206528 pop 402,914\n";

// With -i 500 there is a timestamp every 500 generations, so a run timed from 500 to 1,500 lasts
// 0.08569 - 0.085582 = 0.000108 s, without the load or the warm-up.
const char* const kFieldWarmedUp = "This is bgolly 3.3 Copyright 2005-2019 The Golly Gang.\n"
                                   "- bgolly -a QuickLife -b -q -i 500 -m 1500 field.lif\n"
                                   "0.084698 0\n"
                                   "0.085582 500\n"
                                   "0.0856 1,000\n"
                                   "0.08569 1,500\n";

TEST(BgollyOutput, ReadsTheTimestampsAfterLoadingAndAfterTheRun) {
    struct Case {
        const char* name;
        const char* output;
        int64_t to, from;
        bool ok;
        double loadedAt, startedAt, finishedAt;
        int64_t population;
    };
    // With from = 0 the start is the load timestamp, so startedAt equals loadedAt. A population of
    // -1 means the output has no pop lines. Generation 700 lies between two printed ones and must
    // fail rather than take a neighbour's time.
    const Case cases[] = {
        {"quiet, thousands commas", kAcornQuiet, 5206, 0, true, 0.00104284, 0.00104284, 0.0111609,
         -1},
        {"populations after each stretch", kSoupCounted, 10, 0, true, 0.197978, 0.197978, 0.206223,
         402914},
        {"an earlier stretch is not the end", kSoupCounted, 2, 0, true, 0.197978, 0.197978,
         0.199509, 509844},
        {"timed from the end of a warm-up", kFieldWarmedUp, 1500, 500, true, 0.084698, 0.085582,
         0.08569, -1},
        {"timed from a later stretch", kSoupCounted, 10, 2, true, 0.197978, 0.199509, 0.206223,
         402914},
        {"a warm-up that no stretch ends", kFieldWarmedUp, 1500, 700, false, 0, 0, 0, -1},
        {"the run stopped short", kAcornQuiet, 6000, 0, false, 0, 0, 0, -1},
        {"nothing loaded", "This is bgolly 3.3\nNo such file\n", 10, 0, false, 0, 0, 0, -1},
        {"the banner's numbers are no timestamps", "This is bgolly 3.3 10\n- bgolly 0\n", 10, 0,
         false, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BgollyTimes times = parseBgollyOutput(c.output, c.to, c.from);
        EXPECT_EQ(times.ok, c.ok);
        EXPECT_EQ(times.ok, times.error.empty());
        // The zeros in the failing rows are fillers and are not compared.
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(times.loadedAt, c.loadedAt);
        EXPECT_DOUBLE_EQ(times.startedAt, c.startedAt);
        EXPECT_DOUBLE_EQ(times.finishedAt, c.finishedAt);
        EXPECT_EQ(times.population, c.population);
    }
}

// A glider and a blinker far apart, and where they are after 8 generations.
TEST(QuickLife, AdvancesCellsAndGivesThemBackWhereTheyAre) {
    const std::string bgolly = findOnPath("bgolly");
    if (bgolly.empty())
        GTEST_SKIP() << "bgolly is not on the PATH (Debian's golly package)";
    const Cells start{{101, -50}, {102, -49}, {100, -48}, {101, -48},
                      {102, -48}, {-30, 7},   {-29, 7},   {-28, 7}};
    std::string error;
    std::optional<Cells> after = advanceWithQuickLife(bgolly, start, 8, &error);
    ASSERT_TRUE(after) << error;
    // A glider moves one cell diagonally every 4 generations, so 8 shift it by (2, 2). The blinker
    // has period 2 and is back where it began.
    const Cells expected{{103, -48}, {104, -47}, {102, -46}, {103, -46},
                         {104, -46}, {-30, 7},   {-29, 7},   {-28, 7}};
    EXPECT_FALSE(multisetDifference(*after, expected));
    // An odd count shows the blinker turned about its centre (-29, 7), which the even run above
    // cannot tell from one left unstepped.
    std::optional<Cells> turned = advanceWithQuickLife(bgolly, start, 1, &error);
    ASSERT_TRUE(turned) << error;
    // Exactly 1, so a cell handed back twice fails too.
    EXPECT_EQ(std::count(turned->begin(), turned->end(), std::pair<int32_t, int32_t>{-29, 6}), 1);
    EXPECT_EQ(std::count(turned->begin(), turned->end(), std::pair<int32_t, int32_t>{-30, 7}), 0);
}

} // namespace
