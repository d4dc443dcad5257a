#include "window/CellUnderPointer.h"

#include "platform/Trunc.h"

#include <algorithm>
#include <cmath>

namespace {

// Along one axis: the cell coordinate whose drawn extent holds pixel, from
// the cells nearest the pointer's position at. centre(k) is the pixel
// centre of coordinate k and extent a cell's size in pixels, as the drawing
// takes them; ellipses says whether cells are drawn as boxes or points.
template <class Centre>
double cellAlong(double at, int64_t pixel, double extent, bool ellipses, Centre&& centre) {
    const double nearest = std::round(at);
    if (!std::isfinite(nearest))
        return nearest;
    // A box's truncated sides lie within a pixel of its real ones, which at
    // the smallest boxes of more than a pixel is up to a cell away.
    double best = nearest;
    double bestDistance = INFINITY;
    for (int step = -2; step <= 2; ++step) {
        const double k = nearest + step;
        const double c = centre(k);
        int64_t first, last;
        if (ellipses) {
            first = Trunc(c - extent * 0.5);
            last = std::max<int64_t>(int64_t(Trunc(c + extent * 0.5)) - 1, first);
        } else {
            first = last = Trunc(c);
        }
        const double distance = std::fabs(k - at);
        if (first <= pixel && pixel <= last && distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

bool CellUnderPointer(const Affine2_t& view, Vector2_t pointer, int32_t* x, int32_t* y) {
    Vector2_t p = pointer;
    if (!Vector2_unapply(&p, view))
        return false;
    Vector2_t s;
    Vector2_set(&s, 1.0, 1.0);
    Vector2_applyLinear(&s, view);
    const bool ellipses = s.x > 1.0 && s.y > 1.0;
    // The view neither rotates nor shears: a pixel's column depends on the
    // cell's x alone, its row on y alone.
    const double cellX =
        cellAlong(p.x, int64_t(std::floor(pointer.x)), s.x, ellipses, [&](double k) {
            Vector2_t c;
            Vector2_set(&c, k, p.y);
            Vector2_apply(&c, view);
            return c.x;
        });
    const double cellY =
        cellAlong(p.y, int64_t(std::floor(pointer.y)), s.y, ellipses, [&](double k) {
            Vector2_t c;
            Vector2_set(&c, p.x, k);
            Vector2_apply(&c, view);
            return c.y;
        });
    *x = Trunc(cellX);
    *y = Trunc(cellY);
    return true;
}
