// The one real-to-integer conversion the window uses.
#include "platform/Trunc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Trunc, TruncatesTowardZeroAndSaturatesBeyondThe32BitRange) {
    struct Case {
        double value;
        int32_t result;
    };
    // Truncation and rounding part at 214.99 and 2147483646.9, which must lose their fraction and
    // not go up. -2147483648.5 lies below the range, yet cutting its fraction also gives
    // INT32_MIN. NaN compares false with both limits, so its result of 0 needs a row of its own.
    const Case cases[] = {
        {0.0, 0},
        {-0.7, 0},
        {0.7, 0},
        {-1.5, -1},
        {214.99, 214},
        {2147483646.9, 2147483646},
        {2147483647.0, INT32_MAX},
        {1e300, INT32_MAX},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.5, INT32_MIN},
        {-1e300, INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trunc(c.value), c.result) << c.value;
}

} // namespace
