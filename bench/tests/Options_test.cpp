/*
 * Checks that command lines become the right options and that bad ones are refused. One table
 * covers what to measure, a second the comparison of two builds and the arguments handed to their
 * runs. The last test goes round in a circle: options are turned back into arguments for a child
 * process, parsed again and compared with the parent's.
 */
#include "bench/Options.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// parseOptions() takes the known section names from its caller, so three are enough here and the
// tests do not depend on the real table.
constexpr std::array<std::string_view, 3> kNames{"step", "tick", "memory"};

TEST(Options, ReadsWhatToMeasureAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool ok;
        std::set<std::string> sections;
        std::vector<int> sizes;
        bool quick;
        int repeat;
        // Zero means that the process is not a scale factor's child, which is why zero is refused
        // as an argument.
        int factorChild;
    };
    // The sizes used when no --cells is given.
    const std::vector<int> all{1000, 10000, 100000, 1000000};
    // A section named walk is read as step, and repeated --section arguments add up rather than
    // replace each other. Numbers out of range are treated in two ways: a repeat of 0 is raised to
    // 1, while a factor of 0 is refused.
    const Case cases[] = {
        {"nothing: every section", {}, true, {"step", "tick", "memory"}, all, false, 1, 0},
        {"walk is the step's",
         {"--section=walk,memory"},
         true,
         {"step", "memory"},
         all,
         false,
         1,
         0},
        {"sections add up",
         {"--section=tick", "--section=step"},
         true,
         {"step", "tick"},
         all,
         false,
         1,
         0},
        {"sizes and quick",
         {"--quick", "--cells=10000,1000000"},
         true,
         {"step", "tick", "memory"},
         {10000, 1000000},
         true,
         1,
         0},
        {"a repeat of at least one",
         {"--repeat=0"},
         true,
         {"step", "tick", "memory"},
         all,
         false,
         1,
         0},
        {"a scale factor's process",
         {"--factor-child=2"},
         true,
         {"step", "tick", "memory"},
         all,
         false,
         1,
         2},
        {"an unknown section", {"--section=step,golly"}, false, {}, {}, false, 1, 0},
        {"no scale factor", {"--factor-child=0"}, false, {}, {}, false, 1, 0},
        {"an unknown argument", {"--fast"}, false, {}, {}, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        ASSERT_EQ(parseOptions(c.arguments, kNames, &options), c.ok);
        // After a refusal the test does not look at the options, so the values in those cases are
        // fillers.
        if (!c.ok)
            continue;
        EXPECT_EQ(options.sections, c.sections);
        EXPECT_EQ(options.sizes, c.sizes);
        EXPECT_EQ(options.quick, c.quick);
        EXPECT_EQ(options.repeat, c.repeat);
        EXPECT_EQ(options.factorChild, c.factorChild);
    }
}

TEST(Options, ReadsTwoBuildsToCompareAndPassesTheRestToEachRun) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool ok;
        std::string before, after;
        int runs, core;
        std::vector<std::string> passOn;
    };
    // Without arguments there are 3 runs, and a core of -1 means that no CPU was chosen, though -1
    // may not be given by hand. Numbers must be read to their end, so "3x" is refused rather than
    // taken as 3. In the second case the four arguments meant for the comparison are taken out,
    // and --quick and --section=step remain in their order.
    const Case cases[] = {
        {"both builds, the defaults",
         {"--before=a/bench", "--after=b/bench"},
         true,
         "a/bench",
         "b/bench",
         3,
         -1,
         {}},
        {"runs, a CPU, and arguments for the runs",
         {"--quick", "--before=a", "--runs=5", "--section=step", "--after=b", "--core=7"},
         true,
         "a",
         "b",
         5,
         7,
         {"--quick", "--section=step"}},
        {"a plain run passes everything on",
         {"--cells=10000"},
         true,
         "",
         "",
         3,
         -1,
         {"--cells=10000"}},
        {"one build alone", {"--before=a"}, false, "", "", 0, 0, {}},
        {"no runs", {"--before=a", "--after=b", "--runs=0"}, false, "", "", 0, 0, {}},
        {"runs that are no number",
         {"--before=a", "--after=b", "--runs=3x"},
         false,
         "",
         "",
         0,
         0,
         {}},
        {"a CPU below zero", {"--before=a", "--after=b", "--core=-1"}, false, "", "", 0, 0, {}},
        {"an empty CPU", {"--before=a", "--after=b", "--core="}, false, "", "", 0, 0, {}},
        {"an unknown argument for the runs",
         {"--before=a", "--after=b", "--fast"},
         false,
         "",
         "",
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        // The arguments for the runs are checked here too, so an unknown one is refused at once
        // instead of failing later in each run.
        ASSERT_EQ(parseOptions(c.arguments, kNames, &options), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(options.before, c.before);
        EXPECT_EQ(options.after, c.after);
        EXPECT_EQ(options.runs, c.runs);
        EXPECT_EQ(options.core, c.core);
        EXPECT_EQ(options.passOn, c.passOn);
    }
}

TEST(Options, AChildMeasuresAsItsParentDoes) {
    Options parent;
    // Quick, sizes and repeat all differ from their defaults, so a setting that forChild() left
    // out would show up as a difference below.
    const std::vector<std::string> arguments{"--quick", "--cells=10000", "--repeat=3",
                                             "--section=tick"};
    ASSERT_TRUE(parseOptions(arguments, kNames, &parent));
    Options child;
    // The child's arguments pass through the same parser, so forChild() may write only what
    // parseOptions() accepts.
    ASSERT_TRUE(parseOptions(parent.forChild(), kNames, &child));
    EXPECT_EQ(child.quick, parent.quick);
    EXPECT_EQ(child.sizes, parent.sizes);
    EXPECT_EQ(child.repeat, parent.repeat);
    EXPECT_TRUE(child.measures(10000));
    // This size is among the defaults, so it would be measured if the child had lost the parent's
    // --cells.
    EXPECT_FALSE(child.measures(1000000));
}

} // namespace
