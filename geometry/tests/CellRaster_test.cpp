// The box of cells that can show, and the cells in it drawn by column and
// row, against every cell through the view, pixel for pixel.
#include "geometry/CellRaster.h"
#include "geometry/Vector2.h"
#include "geometry/tests/PlainCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// Runs a table of views and picture sizes through CellRaster and holds the result against
// PlainCanvas, which draws cell by cell. viewOf turns a table entry into the transform and the
// choice of ellipses or points, and both sides get that same transform. One test compares whole
// pictures drawn from a mixed list of cells, another draws single cells around the edges of the
// box from showing(), and the last checks which views usable() turns down.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

using Cells = std::vector<std::pair<int32_t, int32_t>>;

struct ViewCase {
    double scale, offsetX, offsetY;
};
// The cell at -offset lands on the picture's centre, so an x offset of 5e9 puts that cell beyond
// the 32-bit coordinates. Scale 0 drops all cells on one pixel, which makes the box either the
// whole coordinate range or empty; negative scales reverse the order of the cells and take the
// other branch of the search.
const ViewCase kViews[] = {
    {10, 0, 0},
    {10, -3.5, 7.25},
    {2.5, 0, 0},
    {2.5, 0.3, 0.6},
    {1.5, 0.2, 0},
    {1, 0, 0},
    {1.0000001, 0, 0},
    {0.3, 0, 0},
    {0.5, 100, -100},
    {0, 0, 0},
    {-1, 0, 0},
    {-2.5, 3, 3},
    {-0.3, 1, 2},
    {1e-7, 0, 0},
    {3e-9, 1e9, -1e9},
    {7, -2147483000.0, 2147483000.0},
    {1e9, 0.3, -0.2},
    {1e300, 0, 0},
    {0.2, -2147483648.0, 0},
    {10, 5e9, 0},
    {700, 0, 0},
};
struct Size {
    int width, height;
};
// The odd width 427 has its centre at 213, as the half is truncated, and the last size has rows
// but no pixels.
const Size kSizes[] = {{428, 428}, {427, 300}, {1, 1}, {0, 10}};

// The window's view of a picture, and whether it draws ellipses.
struct View {
    Affine2_t view;
    bool ellipses;
};
// Puts the vector (1, 1) through the linear part to get a cell's width and height in pixels. The
// test is strict and must agree with the one in PlainCanvas::DrawCells, or the two sides would
// draw different shapes: scale 1 gives points, 1.0000001 ellipses, and a negative scale points.
// Scale 2.5 with x offset 0.3 at width 428 gives xt = 214 + 2.5 * 0.3 = 214.75.
View viewOf(const ViewCase& v, Size size) {
    View result;
    Vector2_t offset;
    Vector2_set(&offset, v.offsetX, v.offsetY);
    Affine2_setView(&result.view, size.width, size.height, v.scale, offset);
    Vector2_t s;
    Vector2_set(&s, 1.0, 1.0);
    Vector2_applyLinear(&s, result.view);
    result.ellipses = s.x > 1.0 && s.y > 1.0;
    return result;
}

TEST(CellRaster, DrawsAsEveryCellThroughTheView) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> near(-300, 300);
    std::uniform_int_distribution<int32_t> anywhere(kMin, kMax);
    Cells cells;
    for (int i = 0; i < 3000; ++i)
        cells.emplace_back(near(rng), near(rng));
    for (int i = 0; i < 300; ++i)
        cells.emplace_back(anywhere(rng), near(rng));
    // The ends of the 32-bit range, where signed offsets from the box's corner could overflow.
    for (int32_t v : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax})
        for (int32_t w : {kMin, 0, kMax})
            cells.emplace_back(v, w);
    for (const ViewCase& v : kViews) {
        for (Size size : kSizes) {
            const View drawn = viewOf(v, size);
            const Affine2_t& view = drawn.view;
            const bool ellipses = drawn.ellipses;
            PlainCanvas want(size.width, size.height), got(size.width, size.height);
            // The reference gets the whole list while the raster gets the cells in its box, so a
            // cell wrongly left out of the box shows up as a difference if no other cell covers
            // its pixels.
            want.DrawCells(view, cells);
            // The raster's axes keep a reference to view, so drawn has to outlive it.
            CellRaster raster(view, size.width, size.height, ellipses);
            ASSERT_TRUE(raster.usable());
            const CellRaster::Box box = raster.showing();
            const auto inBox = [&](int32_t x, int32_t y) {
                // The empty box {0, 0, -1, -1} fails this for any cell, as no x is both at least 0
                // and at most -1.
                return box.x0 <= x && x <= box.x1 && box.y0 <= y && y <= box.y1;
            };
            // Only the cells in the box, as the world hands them, by their
            // offsets from its corner.
            auto eachCell = [&](auto&& each) {
                // Subtracting as unsigned wraps instead of overflowing: with x0 = kMin, the cell
                // at kMax gets offset 4294967295.
                for (auto [x, y] : cells)
                    if (inBox(x, y))
                        each(uint32_t(x) - uint32_t(box.x0), uint32_t(y) - uint32_t(box.y0));
            };
            // The flag must be the one the raster was built with: built for points, its bounds
            // hold the pixel in low and just 0 in high.
            if (ellipses)
                raster.drawEllipses(eachCell, got);
            else
                raster.drawPoints(eachCell, got);
            ASSERT_TRUE(got == want)
                << "scale " << v.scale << " offset " << v.offsetX << ", " << v.offsetY
                << " picture " << size.width << "x" << size.height;
            if (!ellipses) {
                // A point at a time, as where the tables would be too wide.
                PlainCanvas single(size.width, size.height);
                // A new raster starts with its tables unfilled, so drawPoint has to work out the
                // pixels itself rather than read what drawPoints stored.
                CellRaster again(view, size.width, size.height, ellipses);
                for (auto [x, y] : cells)
                    if (inBox(x, y))
                        again.drawPoint(uint32_t(x) - uint32_t(box.x0),
                                        uint32_t(y) - uint32_t(box.y0), single);
                ASSERT_TRUE(single == want)
                    << "one at a time at scale " << v.scale << " offset " << v.offsetX << ", "
                    << v.offsetY << " picture " << size.width << "x" << size.height;
            }
        }
    }
}

// No cell outside the box draws a pixel, and the box is no wider than it
// must be: a cell on each of its edges, half way along, draws one.
TEST(CellRaster, BoxHoldsEveryCellThatShowsAndNoRowOrColumnMore) {
    for (const ViewCase& v : kViews) {
        for (Size size : kSizes) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << v.scale << " offset " << v.offsetX << ", " << v.offsetY
                         << " picture " << size.width << "x" << size.height);
            const View drawn = viewOf(v, size);
            const Affine2_t& view = drawn.view;
            const bool ellipses = drawn.ellipses;
            const CellRaster::Box box =
                CellRaster(view, size.width, size.height, ellipses).showing();
            // Draws one cell on a white canvas and compares it with a blank one. The arguments are
            // narrowed to 32 bits, so callers keep them in that range.
            const auto shows = [&](int64_t x, int64_t y) {
                PlainCanvas alone(size.width, size.height);
                alone.DrawCells(view, {{static_cast<int32_t>(x), static_cast<int32_t>(y)}});
                return alone != PlainCanvas(size.width, size.height);
            };
            // Where the picture's edges cut the cells, in cell coordinates,
            // with a margin, and far beyond.
            Vector2_t corner0, corner1;
            Vector2_set(&corner0, 0, 0);
            Vector2_set(&corner1, size.width, size.height);
            // At scale 0 the divisions below have no cell coordinate to give.
            const bool invertible = v.scale != 0;
            std::vector<int64_t> xs{kMin, kMax, 0}, ys{kMin, kMax, 0};
            if (invertible) {
                for (Vector2_t* corner : {&corner0, &corner1}) {
                    // Solves pixel = xx * cell + xt for the cell. With scale 10, no offset and
                    // width 428, the left edge gives (0 - 214) / 10 = -21.4, so columns -24 to -18
                    // are tried; the box starts at -21.
                    const double cx = (corner->x - view.xt) / view.xx;
                    const double cy = (corner->y - view.yt) / view.yy;
                    for (int d = -3; d <= 3; ++d) {
                        // The limit lies a little beyond the 32-bit range, so edges near its ends
                        // are kept, while a huge quotient never reaches the conversion to int64_t.
                        if (std::abs(cx) < 3e9)
                            xs.push_back(static_cast<int64_t>(cx) + d);
                        if (std::abs(cy) < 3e9)
                            ys.push_back(static_cast<int64_t>(cy) + d);
                    }
                }
            }
            if (box.x0 > box.x1 || box.y0 > box.y1) {
                for (int64_t x : xs) {
                    for (int64_t y : ys) {
                        // The margin around an edge can step past the 32-bit coordinates, where
                        // there are no cells.
                        if (x >= kMin && x <= kMax && y >= kMin && y <= kMax) {
                            EXPECT_FALSE(shows(x, y)) << "(" << x << ", " << y << ") shows";
                        }
                    }
                }
                continue;
            }
            // Summed in 64 bits: with x offset -2147483000 both ends lie near 2147483000, and
            // their sum would overflow 32.
            const int64_t midX = (int64_t{box.x0} + box.x1) / 2;
            const int64_t midY = (int64_t{box.y0} + box.y1) / 2;
            // Takes the neighbour on either side of each edge, so the first cell left out is among
            // those tried.
            for (int64_t d : {int64_t{-1}, int64_t{1}}) {
                xs.push_back(int64_t{box.x0} + d);
                xs.push_back(int64_t{box.x1} + d);
                ys.push_back(int64_t{box.y0} + d);
                ys.push_back(int64_t{box.y1} + d);
            }
            xs.push_back(midX);
            ys.push_back(midY);
            for (int64_t x : xs) {
                for (int64_t y : ys) {
                    if (x < kMin || x > kMax || y < kMin || y > kMax)
                        continue;
                    const bool inside = box.x0 <= x && x <= box.x1 && box.y0 <= y && y <= box.y1;
                    // Cells inside are not required to show: at a corner of the box, an ellipse's
                    // bounding rectangle may overlap the picture while the ellipse itself misses
                    // it. For the same reason the edges are tried half way along further down.
                    if (!inside) {
                        EXPECT_FALSE(shows(x, y)) << "(" << x << ", " << y << ") outside shows";
                    }
                }
            }
            // A picture without pixels shows nothing, though its box may
            // hold the cells astride its one edge.
            if (size.width == 0 || size.height == 0)
                continue;
            EXPECT_TRUE(shows(box.x0, midY)) << "the first column";
            EXPECT_TRUE(shows(box.x1, midY)) << "the last column";
            EXPECT_TRUE(shows(midX, box.y0)) << "the first row";
            EXPECT_TRUE(shows(midX, box.y1)) << "the last row";
        }
    }
}

// Affine2_t starts as the identity, so each case spoils a single field and meets a different
// condition of usable_. The constructor sets up both axes before it decides, so it must also get
// through these views without failing.
TEST(CellRaster, ViewsThatRotateOrAreNotFiniteAreLeftToTheCellByCellDrawing) {
    struct Case {
        const char* name;
        Affine2_t view;
    };
    Affine2_t rotated;
    rotated.xy = 1;
    Affine2_t infinite;
    infinite.xt = std::numeric_limits<double>::infinity();
    Affine2_t notANumber;
    notANumber.yy = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c :
         {Case{"rotated", rotated}, Case{"infinite", infinite}, Case{"not a number", notANumber}})
        EXPECT_FALSE(CellRaster(c.view, 10, 10, false).usable()) << c.name;
}

} // namespace
