#include "geometry/CellRaster.h"

#include "platform/Trunc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
// Columns or rows worked out at most once each; wider ranges are worked out
// cell by cell.
constexpr uint64_t kMaxTable = uint64_t{1} << 16;

// The first c in [low, high] for which rising, false then true, holds; high + 1 if none.
template <class Rising> int64_t firstTrue(int64_t low, int64_t high, Rising rising) {
    int64_t end = high + 1;
    while (low < end) {
        const int64_t mid = low + (end - low) / 2;
        if (rising(mid))
            end = mid;
        else
            low = mid + 1;
    }
    return low;
}

} // namespace

CellRaster::CellRaster(const Affine2_t& view, int32_t width, int32_t height, bool ellipses)
    : columns_(view, true, width, ellipses, view.xx * 0.5),
      rows_(view, false, height, ellipses, view.yy * 0.5) {
    usable_ = view.xy == 0 && view.yx == 0 && std::isfinite(view.xx) && std::isfinite(view.xt) &&
              std::isfinite(view.yy) && std::isfinite(view.yt);
    pixelTables_ = !columns_.pixels.empty() && !rows_.pixels.empty();
}

CellRaster::Box CellRaster::showing() const {
    if (columns_.empty() || rows_.empty())
        return {0, 0, -1, -1};
    // Both ranges were found among the 32-bit coordinates.
    const auto first = [](const Axis& a) {
        return static_cast<int32_t>(static_cast<int64_t>(a.lo));
    };
    const auto last = [](const Axis& a) {
        return static_cast<int32_t>(static_cast<int64_t>(a.lo + a.span));
    };
    return {first(columns_), first(rows_), last(columns_), last(rows_)};
}

CellRaster::Axis::Axis(const Affine2_t& view, bool isX, int32_t extent, bool ellipses, double half)
    : view_(view), isX_(isX), extent_(extent), ellipses_(ellipses), half_(half) {
    const double a = isX ? view.xx : view.yy;
    if (!std::isfinite(a))
        return;
    // The bounds grow with the coordinate when a > 0 and shrink when a < 0:
    // either way the cells that show lie between where the picture's near
    // edge stops cutting them off and where its far edge starts to.
    int64_t first, last;
    if (a >= 0) {
        first = firstTrue(kLowest, kHighest, [&](int64_t c) { return !leftOrAbove(c); });
        last = firstTrue(kLowest, kHighest, [&](int64_t c) { return rightOrBelow(c); }) - 1;
    } else {
        first = firstTrue(kLowest, kHighest, [&](int64_t c) { return !rightOrBelow(c); });
        last = firstTrue(kLowest, kHighest, [&](int64_t c) { return leftOrAbove(c); }) - 1;
    }
    if (first > last)
        return;
    lo = static_cast<uint64_t>(first);
    span = static_cast<uint64_t>(last - first);
    if (span < kMaxTable) {
        // Without the memory the cells are worked out one by one.
        try {
            if (ellipses)
                bounds_.assign(span + 1, Bounds{1, 0});
            else
                pixels.assign(span + 1, -1);
        } catch (const std::bad_alloc&) {
        }
    }
}

// As the drawing puts cell c's centre through the view: the other coordinate
// is 0, which the view, neither rotating nor shearing, multiplies away.
double CellRaster::Axis::centre(int64_t c) const {
    Vector2_t p;
    if (isX_)
        Vector2_set(&p, static_cast<double>(c), 0.0);
    else
        Vector2_set(&p, 0.0, static_cast<double>(c));
    Vector2_apply(&p, view_);
    return isX_ ? p.x : p.y;
}

CellRaster::Bounds CellRaster::Axis::bounds(int64_t c) const {
    const double middle = centre(c);
    if (ellipses_)
        return {Trunc(middle - half_), Trunc(middle + half_)};
    return {Trunc(middle), 0};
}

// Wholly before the picture's first column or row: an ellipse keeps at least
// one pixel, from its left edge on.
bool CellRaster::Axis::leftOrAbove(int64_t c) const {
    const Bounds b = bounds(c);
    if (ellipses_)
        return std::max<int64_t>(b.high, int64_t{b.low} + 1) <= 0;
    return b.low < 0;
}

bool CellRaster::Axis::rightOrBelow(int64_t c) const {
    return bounds(c).low >= extent_;
}
