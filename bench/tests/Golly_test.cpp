/*
 * Checks how the text printed by bgolly is turned into the times of loading and finishing and a
 * population. The captured outputs above the test stand for its quiet and its counting form, and
 * the cases read them for different target generations. Outputs that never reach the target, or
 * never load a pattern, must come back as errors.
 */
#include "bench/Golly.h"

#include <gtest/gtest.h>

namespace {

// What bgolly 3.3 printed, as captured from real runs.
const char* const kAcornQuiet = "This is bgolly 3.3 Copyright 2005-2019 The Golly Gang.\n"
                                "- bgolly -a QuickLife -b -q -m 5206 acorn.rle\n"
                                "0.00104284 0\n"
                                "0.00107288 2\n"
                                "0.0011189 86\n"
                                "0.00236583 1,110\n"
                                "0.0111609 5,206\n";
// In this form each timestamp is followed by a second line with the population, and its number
// must not be taken for a generation.
const char* const kSoupCounted = "This is bgolly 3.3 Copyright 2005-2019 The Golly Gang.\n"
                                 "- bgolly -a QuickLife -b -m 10 soup.lif\n"
                                 "0.197978 0\n"
                                 "0.198313 pop 1,000,000\n"
                                 "0.199509 2\n"
                                 "0.199813 pop 509,844\n"
                                 "0.206223 10\n"
                                 "0.206528 pop 402,914\n";

TEST(BgollyOutput, ReadsTheTimestampsAfterLoadingAndAfterTheRun) {
    struct Case {
        const char* name;
        const char* output;
        int64_t generations;
        bool ok;
        double loadedAt, finishedAt;
        int64_t population;
    };
    // The start is the stamp of generation 0 and the end that of the generation asked for. For
    // generation 2 of the counted output these are 0.197978 and 0.199509, and the population is
    // the 509,844 printed after it. A population of -1 means that none was printed.
    const Case cases[] = {
        {"quiet, thousands commas", kAcornQuiet, 5206, true, 0.00104284, 0.0111609, -1},
        {"populations after each stretch", kSoupCounted, 10, true, 0.197978, 0.206223, 402914},
        {"an earlier stretch is not the end", kSoupCounted, 2, true, 0.197978, 0.199509, 509844},
        {"the run stopped short", kAcornQuiet, 6000, false, 0, 0, -1},
        {"nothing loaded", "This is bgolly 3.3\nNo such file\n", 10, false, 0, 0, -1},
        {"the banner's numbers are no timestamps", "This is bgolly 3.3 10\n- bgolly 0\n", 10, false,
         0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BgollyTimes times = parseBgollyOutput(c.output, c.generations);
        EXPECT_EQ(times.ok, c.ok);
        // A failed parse must say why, and a good one must leave the error empty.
        EXPECT_EQ(times.ok, times.error.empty());
        // The times in the failing cases are only fillers, so they are not compared.
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(times.loadedAt, c.loadedAt);
        EXPECT_DOUBLE_EQ(times.finishedAt, c.finishedAt);
        EXPECT_EQ(times.population, c.population);
    }
}

} // namespace
