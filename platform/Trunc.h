// Real to 32-bit integer by truncation toward zero, the one conversion the
// window uses. Values beyond the 32-bit range saturate and NaN gives 0, so a
// far-off cell or a huge scale never stops a drawing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t Trunc(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
