// Cells passed over by column and row, against every cell through the view,
// pixel for pixel.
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

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// Both canvases receive the same cells under the same view. The plain one works out each cell
// alone, and the raster must match it exactly, since operator== compares the sizes and the whole
// pixel array.
TEST(CellRaster, DrawsAsEveryCellThroughTheView) {
    struct Case {
        double scale, offsetX, offsetY;
    };
    // Cells at the edge of int32 can land inside the picture: at scale 0.2 and offset -2147483648
    // in a 428 wide picture, column kMax gets x = 214 + 0.2 * (2147483647 - 2147483648) = 213.8.
    // At scale 3e-9 the whole int32 range spans about 13 pixels, so many cells share one.
    const Case views[] = {
        {10, 0, 0},
        {10, -3.5, 7.25},
        {2.5, 0, 0},
        {1, 0, 0},
        {1.0000001, 0, 0},
        {0.3, 0, 0},
        {0.5, 100, -100},
        {0, 0, 0},
        {-1, 0, 0},
        {-2.5, 3, 3},
        {1e-7, 0, 0},
        {3e-9, 1e9, -1e9},
        {7, -2147483000.0, 2147483000.0},
        {1e9, 0.3, -0.2},
        {1e300, 0, 0},
        {0.2, -2147483648.0, 0},
    };
    // A fixed seed gives the same cells on each run with a given standard library, so a mismatch
    // can be reproduced.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> near(-300, 300);
    std::uniform_int_distribution<int32_t> anywhere(kMin, kMax);
    Cells cells;
    for (int i = 0; i < 3000; ++i)
        cells.emplace_back(near(rng), near(rng));
    for (int i = 0; i < 300; ++i)
        cells.emplace_back(anywhere(rng), near(rng));
    for (int32_t v : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax})
        for (int32_t w : {kMin, 0, kMax})
            cells.emplace_back(v, w);
    struct Size {
        int width, height;
    };
    for (const Case& v : views) {
        // The odd width 427 puts the centre at column 213, and the width 0 leaves an empty pixel
        // array that nothing may be written to.
        for (Size size : {Size{428, 428}, Size{427, 300}, Size{1, 1}, Size{0, 10}}) {
            Affine2_t view;
            Vector2_t offset;
            Vector2_set(&offset, v.offsetX, v.offsetY);
            Affine2_setView(&view, size.width, size.height, v.scale, offset);
            Vector2_t s;
            Vector2_set(&s, 1.0, 1.0);
            Vector2_applyLinear(&s, view);
            // Has to be the same strict test as in PlainCanvas::DrawCells, or the two sides would
            // draw different shapes. Scale 1 gives points, 1.0000001 gives ellipses, and negative
            // scales give points.
            const bool ellipses = s.x > 1.0 && s.y > 1.0;
            PlainCanvas want(size.width, size.height), got(size.width, size.height);
            want.DrawCells(view, cells);
            CellRaster raster(view, size.width, size.height, ellipses);
            ASSERT_TRUE(raster.usable());
            auto eachCell = [&](auto&& each) {
                for (auto [x, y] : cells)
                    each(x, y);
            };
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
                // A fresh raster keeps this pass independent of the drawPoints call above.
                CellRaster again(view, size.width, size.height, ellipses);
                for (auto [x, y] : cells)
                    again.drawPoint(x, y, single);
                ASSERT_TRUE(single == want)
                    << "one at a time at scale " << v.scale << " offset " << v.offsetX << ", "
                    << v.offsetY << " picture " << size.width << "x" << size.height;
            }
        }
    }
}

TEST(CellRaster, ViewsThatRotateOrAreNotFiniteAreLeftToTheCellByCellDrawing) {
    struct Case {
        const char* name;
        Affine2_t view;
    };
    // Each view starts as the identity and differs from it in one entry, so a refusal can only
    // come from that entry. Setting xy to 1 is enough to make x depend on the row.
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
