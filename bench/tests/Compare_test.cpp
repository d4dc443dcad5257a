/*
 * Checks the path of the figures from one run to a comparison of two builds. summaryLine writes
 * them on one line, summaryOf finds that line in a run's output and reads it back, and
 * comparisonTables sets the medians of both builds beside the goals. The expected rows hold the
 * wording and limits of the goals themselves, so a change to those has to be followed here.
 */
#include "bench/Compare.h"
#include "bench/Goals.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(SummaryOf, ReadsTheLastSummaryLineOfARunAndRefusesOneItCannotReadWhole) {
    struct Case {
        const char* name;
        const char* output;
        bool ok;
        // Compared only where the line is read; a refused one must give no figures at all, not the
        // part before the bad word.
        Figures figures;
    };
    // The line must start with =summary as a whole word. With two such lines the last one counts
    // alone, so a=1 and then a=2 is no doubled key, while the same two within one line are
    // refused. A bare =summary is a valid, empty result, unlike an output without the line.
    const Case cases[] = {
        {"among the run's other lines",
         "== Summary ==\nsteps 3.1 walks\n=summary inrow_1e6=3.25 acorn_ql=4.5\n\n0 problem(s)\n",
         true,
         {{"inrow_1e6", 3.25}, {"acorn_ql", 4.5}}},
        {"the last of two", "=summary a=1\n=summary a=2 b=3\n", true, {{"a", 2}, {"b", 3}}},
        {"a child's figures are not the summary",
         "=figures peak=27.3\n=summary a=1\n",
         true,
         {{"a", 1}}},
        {"exponents and signs",
         "=summary a=1e-05 b=-2.5 c=+7\n",
         true,
         {{"a", 1e-05}, {"b", -2.5}, {"c", 7}}},
        {"a summary of nothing measured", "=summary\n", true, {}},
        {"none: the run stopped before its summary", "== Step ==\nSegmentation fault\n", false, {}},
        {"the prefix inside a line", "say =summary a=1\n", false, {}},
        {"the prefix run on into a word", "=summaryx a=1\n", false, {}},
        {"a word without a value", "=summary a=1 b\n", false, {}},
        {"an empty value", "=summary a=\n", false, {}},
        {"an empty key", "=summary =3\n", false, {}},
        {"a value that is no number", "=summary a=1.2.3\n", false, {}},
        {"not a number", "=summary a=nan\n", false, {}},
        {"beyond a double", "=summary a=1e400\n", false, {}},
        {"a key twice", "=summary a=1 a=2\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<Figures> figures = summaryOf(c.output, &error);
        // Stops the test at a mismatch and shows the parser's own message.
        ASSERT_EQ(figures.has_value(), c.ok) << error;
        // The error text is filled exactly when no figures come back.
        EXPECT_EQ(error.empty(), c.ok);
        if (figures) {
            EXPECT_EQ(*figures, c.figures);
        }
    }
}

TEST(SummaryOf, ReadsBackWhatTheSummaryPrints) {
    // The values run from about 0.001 to over a million, and one key has a dot in it, to try the
    // number format and the split at '='.
    const Figures figures{
        {"inrow_1e4", 4.65903951},   {"ql_ms_acorn", 0.00126413196}, {"peak", 27.34},
        {"first_1e6_ns", 19.427305}, {"tick_1e4_0.3", 11.9876543},   {"settled", 1234567.5}};
    std::string error;
    const std::optional<Figures> read = summaryOf(summaryLine(figures) + "\n", &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->size(), figures.size());
    // The tolerance goes with the value, 1e-8 of it: about 0.012 for 1234567.5, but 1.3e-11 for
    // 0.00126. It needs figures above 0, as a negative one would make it negative.
    for (const auto& [key, value] : figures)
        EXPECT_NEAR(read->at(key), value, 1e-8 * value) << key;
}

// The row of one goal in the tables.
std::string rowOf(const std::string& tables, const std::string& what) {
    // The bar after the name keeps "acorn to 5206" from matching the row "acorn to 5206 /
    // QuickLife". Gives the first such row, or an empty string if there is none.
    std::istringstream lines(tables);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("| " + what + " |", 0) == 0)
            return line;
    return "";
}

TEST(ComparisonTables, MediansOfTheRunsThatMeasuredEachFigureBesideItsGoal) {
    // The 1 is the number of runs that printed no summary, and the 2 that of the runs with this
    // problem; both come back in the lines checked at the end.
    BuildRuns before{"old/marovine_bench", {}, 1, {{"the check process was killed", 2}}};
    before.runs = {
        {{"inrow_1e6", 7.5}, {"acorn_ql", 6.0}, {"ours_ms_acorn", 0.012}, {"acorn_ns", 12}},
        {{"inrow_1e6", 6.5}, {"acorn_ql", 5.0}, {"ours_ms_acorn", 0.010}, {"acorn_ns", 10}}};
    // The second of these runs lacks inrow_1e6, so its place in the row shows "-" and the median
    // is taken of 2.1 and 1.5 alone, 1.80.
    BuildRuns after{"new/marovine_bench", {}, 0, {}};
    after.runs = {{{"inrow_1e6", 2.1},
                   {"acorn_ql", 1.0},
                   {"ql_ms_acorn", 0.0020},
                   {"ours_ms_field", 0.0105},
                   {"field_walks", 0.02}},
                  {{"acorn_ql", 0.9}, {"ours_ms_acorn", 0.002}, {"ql_ms_acorn", 0.0012}},
                  {{"inrow_1e6", 1.5}, {"acorn_ql", 2.5}, {"ql_ms_acorn", 0.0016}}};
    const std::string tables = comparisonTables(before, after, "How they ran.");
    EXPECT_EQ(tables.rfind("How they ran.\n", 0), 0u);
    EXPECT_EQ(rowOf(tables, "steps in a row, 10^6 soup"),
              "| steps in a row, 10^6 soup | 7.50, 6.50 walks | 2.10, -, 1.50 walks | 7.00 | 1.80 "
              "| at most 2 walks |  | missed | met |");
    // The ratio is the median of the runs' own ratios: 5.50 from 6 and 5, and 1.00 from 1.0, 0.9
    // and 2.5. It is not made from the median times, which for the old build would give 0.011 /
    // 0.0016, about 6.9.
    EXPECT_EQ(rowOf(tables, "acorn to 5206 / QuickLife"),
              "| acorn to 5206 / QuickLife | 6.00, 5.00 x | 1.00, 0.90, 2.50 x | 5.50 | 1.00 | "
              "within 2x | at par | missed | met, and the moonshot |");
    // A goal keeps its row even when no run measured it, with the verdicts left blank.
    EXPECT_EQ(rowOf(tables, "peak of a 10^6 step"),
              "| peak of a 10^6 step | -, - bytes/cell | -, -, - bytes/cell | not measured | not "
              "measured | at most 28 bytes/cell |  |  |  |");
    // QuickLife's time from the runs of both builds: 0.0020, 0.0012, 0.0016.
    EXPECT_EQ(rowOf(tables, "acorn to 5206"),
              "| acorn to 5206 | 0.011 | 0.002 | 0.0016 | 5.50 | 1.00 | 11 | not measured |  |  |");
    // One run of the new build alone has the field, so its figures stand as their own medians and
    // the old build's columns stay unmeasured.
    EXPECT_EQ(rowOf(tables, "still field with a glider"),
              "| still field with a glider | not measured | 0.0105 | not measured | not measured | "
              "not measured | not measured | not measured | not measured | 0.02 |");
    // A world that neither build measured has no row.
    EXPECT_EQ(rowOf(tables, "spacefiller to 1000"), "");
    EXPECT_NE(tables.find("old/marovine_bench: 1 run(s) printed no summary"), std::string::npos);
    EXPECT_NE(tables.find("old/marovine_bench, in 2 run(s): PROBLEM: the check process was killed"),
              std::string::npos);
}

TEST(Goals, MetAtOrBelowTheGoalAndTheMoonshotBeyondIt) {
    // At most 3 walks to meet the goal and at most 2 for the moonshot; both limits count as
    // reached when hit exactly.
    const Goal goal{"k", "a goal", "walks", 3, 2};
    // With 0 for both limits it is a figure without a goal, and no value gets a verdict.
    const Goal figure{"f", "a figure", "x", 0, 0};
    EXPECT_EQ(verdict(goal, 3.0), "met");
    EXPECT_EQ(verdict(goal, 3.01), "missed");
    EXPECT_EQ(verdict(goal, 2.0), "met, and the moonshot");
    EXPECT_EQ(verdict(figure, 100.0), "");
    // A moonshot of 0 means there is none; any other must be stricter than its goal, or meeting
    // the goal would already reach it.
    for (const Goal& g : kGoals)
        EXPECT_TRUE(g.moonshot == 0 || g.moonshot < g.most) << g.key;
}

} // namespace
