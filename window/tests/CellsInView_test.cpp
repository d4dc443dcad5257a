// The redraw asks the world only for the cells in the box of those that can
// show. Its picture is held, pixel for pixel, to the picture of every cell
// of the list put through the view and drawn on the same canvas, on worlds
// astride every edge of the picture, at the factor its main was given
// (1, 1.5 and 2 under CTest).
#include "window/tests/WindowFixture.h"

#include "platform/TCanvas.h"
#include "platform/Trunc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

// Every cell through the view, in list order, as the drawing routine's
// steps say, on a canvas of its own.
QImage everyCellDrawn(const Affine2_t& view, QSize size, QImage::Format format,
                      const std::vector<Cell>& cells) {
    QImage picture(size, format);
    TCanvas canvas(&picture);
    canvas.SetBrush(QColor(255, 255, 255));
    canvas.FillRect(0, 0, size.width(), size.height());
    canvas.SetPen(Qt::black);
    canvas.SetBrush(Qt::black);
    Vector2_t s;
    Vector2_set(&s, 1.0, 1.0);
    Vector2_applyLinear(&s, view);
    for (auto [x, y] : cells) {
        Vector2_t p;
        Vector2_set(&p, x, y);
        Vector2_apply(&p, view);
        if (s.x > 1.0 && s.y > 1.0)
            canvas.Ellipse(Trunc(p.x - s.x * 0.5), Trunc(p.y - s.y * 0.5), Trunc(p.x + s.x * 0.5),
                           Trunc(p.y + s.y * 0.5));
        else
            canvas.Point(Trunc(p.x), Trunc(p.y));
    }
    return picture;
}

int32_t clamped(int64_t c) {
    return static_cast<int32_t>(std::clamp(c, kMin, kMax));
}

// Cells in bands across the picture's four edges, scattered over the
// picture and a margin about it, at the 32-bit corners, and some twice.
std::vector<Cell> astrideTheEdges(const Affine2_t& view, QSize size) {
    std::vector<Cell> cells;
    std::mt19937 rng(17);
    std::bernoulli_distribution half(0.5);
    for (int32_t x : {int32_t(kMin), int32_t(kMax), 0})
        for (int32_t y : {int32_t(kMin), int32_t(kMax), 0})
            cells.emplace_back(x, y);
    if (view.xx == 0 || view.yy == 0 || !std::isfinite(view.xx * view.yy) ||
        !std::isfinite(view.xt) || !std::isfinite(view.yt))
        return cells;
    // The cell coordinates of the picture's edges.
    const double left = -view.xt / view.xx, right = (size.width() - view.xt) / view.xx;
    const double top = -view.yt / view.yy, bottom = (size.height() - view.yt) / view.yy;
    const int64_t x0 = int64_t(std::floor(std::min(left, right))) - 4;
    const int64_t x1 = int64_t(std::ceil(std::max(left, right))) + 4;
    const int64_t y0 = int64_t(std::floor(std::min(top, bottom))) - 4;
    const int64_t y1 = int64_t(std::ceil(std::max(top, bottom))) + 4;
    // Across a band of an edge every cell of the bands' length, or a sample
    // where that is too long.
    const int64_t step = std::max<int64_t>(1, std::max(x1 - x0, y1 - y0) / 3000);
    for (int64_t edge : {x0 + 4, x1 - 4})
        for (int64_t x = edge - 4; x <= edge + 4; ++x)
            for (int64_t y = y0; y <= y1; y += step)
                if (half(rng))
                    cells.emplace_back(clamped(x), clamped(y));
    for (int64_t edge : {y0 + 4, y1 - 4})
        for (int64_t y = edge - 4; y <= edge + 4; ++y)
            for (int64_t x = x0; x <= x1; x += step)
                if (half(rng))
                    cells.emplace_back(clamped(x), clamped(y));
    std::uniform_int_distribution<int64_t> across(x0, x1), down(y0, y1);
    for (int i = 0; i < 3000; ++i)
        cells.emplace_back(clamped(across(rng)), clamped(down(rng)));
    for (std::size_t i = 0; i < cells.size(); i += 97)
        cells.push_back(cells[i]);
    std::shuffle(cells.begin(), cells.end(), rng);
    return cells;
}

class CellsInViewTest : public WindowTest {};

TEST_F(CellsInViewTest, PictureIsEveryCellDrawnAtEveryScaleAndOffset) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double scale;
        Vector2_t offset;
        bool edgesShow; // the bands put black on all four edges
    };
    const Case cases[] = {
        {"scale 10", 10, {0, 0}, true},
        {"scale 10, half a cell off", 10, {0.5, -0.5}, true},
        {"scale 0.3", 0.3, {0, 0}, true},
        {"scale 1", 1, {0, 0}, true},
        {"scale 1.5", 1.5, {0.25, 0.75}, true},
        {"scale 2.5", 2.5, {-3.3, 7.1}, true},
        {"scale 0.75, points or ellipses by the factor", 0.75, {0, 0}, true},
        {"scale just above 1", 1.0000001, {0, 0}, true},
        {"wide cells", 70, {0.1, 0.2}, true},
        {"cells wider than the picture", 600, {0, 0}, false},
        {"mirrored, points three pixels apart", -3, {5, 5}, false},
        {"mirrored and small", -0.5, {0, 0}, true},
        {"scale 0", 0, {0, 0}, false},
        {"at the 32-bit edges", 10, {-2147483620.0, 2147483620.0}, true},
        {"past the 32-bit edge", 10, {-2147483640.0, 2147483640.0}, false},
        {"past the other 32-bit edge", 0.3, {2147483000.0, -2147483000.0}, false},
        {"columns too many for tables", 0.001, {0, 0}, false},
        {"the whole plane in a few pixels", 1e-7, {0, 0}, false},
        {"huge", 1e12, {0, 0}, false},
        {"not finite: the cell by cell drawing", 1e300, {1e10, -1e10}, false},
        {"infinite", kInf, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at factor " << image()->PixelRatio());
        form->state.scale = c.scale;
        form->state.offset = c.offset;
        setCells(&form->state.current, {});
        redraw();
        const std::vector<Cell> cells = astrideTheEdges(form->view, picture().size());
        setCells(&form->state.current, cells);
        redraw();
        const QImage want = everyCellDrawn(form->view, picture().size(), picture().format(),
                                           cellsOf(form->state.current));
        ASSERT_EQ(picture(), want);
        if (c.edgesShow) {
            const int w = picture().width(), h = picture().height();
            bool left = false, right = false, top = false, bottom = false;
            for (int i = 0; i < std::max(w, h); ++i) {
                left |= i < h && black(0, i);
                right |= i < h && black(w - 1, i);
                top |= i < w && black(i, 0);
                bottom |= i < w && black(i, h - 1);
            }
            EXPECT_TRUE(left && right && top && bottom) << "the world is astride every edge";
        }
    }
}

// Ticks in a row, as the animation runs them, on a world that grows across
// the edges: each picture is that of every cell of the generation it shows.
TEST_F(CellsInViewTest, EveryTickOfAGrowingWorldIsEveryCellDrawn) {
    for (double scale : {10.0, 3.0, 0.3}) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale << " at factor " << image()->PixelRatio());
        form->state.scale = scale;
        form->state.offset = Vector2_t{-19.5, 20.5};
        // An R-pentomino near the top right corner at scale 10.
        setCells(&form->state.current, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}});
        for (int tick = 0; tick < 60; ++tick) {
            const std::vector<Cell> drawn = cellsOf(form->state.current);
            form->Timer_ConwayLGTimer(form->Timer_ConwayLG);
            ASSERT_EQ(picture(),
                      everyCellDrawn(form->view, picture().size(), picture().format(), drawn))
                << "tick " << tick;
        }
    }
}

} // namespace
