// The window on a scaled screen: run at the factor its main was given
// (1, 1.25, 1.5, 1.75, 2, 2.5 and 3 under CTest). The picture is drawn in
// the screen's own pixels; every number the user sets or sees stays in the
// layout's. The pointer takes the window system's road, to the device pixel.
#include "window/tests/WindowFixture.h"

#include "geometry/tests/PlainCanvas.h"
#include "platform/TCanvas.h"
#include "platform/Trunc.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

class ScaledTest : public WindowTest {
  protected:
    double factor() const { return image()->PixelRatio(); }

    // The window as the screen shows it: its backing store, in the window's
    // device pixels. A grab of the screen would be cut to the offscreen
    // screen's size at the larger factors.
    QImage screen() {
        QCoreApplication::processEvents();
        const auto* store = dynamic_cast<const QImage*>(form->backingStore()->paintDevice());
        // A copy of its own: the store's image is painted in place.
        return store ? store->copy().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    // Where the screen shows the picture's first pixel, in the window's
    // device pixels: found by marking that pixel, not worked out.
    QPoint pictureOnScreen() {
        {
            TCanvas canvas = image()->Canvas();
            canvas.SetPen(Qt::red);
            canvas.Point(0, 0);
        }
        image()->ShowChanges();
        const QImage shown = screen();
        redraw();
        std::vector<QPoint> marked;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(255, 0, 0))
                    marked.emplace_back(x, y);
        EXPECT_EQ(marked.size(), 1u) << "the marked pixel shows once";
        return marked.empty() ? QPoint() : marked[0];
    }
    // The drawing area on the screen.
    QRect areaOnScreen() { return QRect(pictureOnScreen(), picture().size()); }

    // A drag with the left button through the window, in steps of whole
    // device pixels.
    void dragOnScreen(QPoint from, QPoint to, int steps) {
        pointer(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= steps; ++i)
            pointer(QEvent::MouseMove, from + (to - from) * i / steps);
        pointer(QEvent::MouseButtonRelease, to);
    }
    // An empty world at a scale, its view as it starts, then moved by a
    // drag of whole device pixels, which toggles nothing: a pan phase.
    void startAt(double scale, QPoint phase) {
        form->state.scale = scale;
        form->state.offset = Vector2_t{};
        setCells(&form->state.current, {});
        redraw();
        if (phase.isNull())
            return;
        const QPoint middle = areaOnScreen().center();
        dragOnScreen(middle, middle + phase, 1);
        ASSERT_TRUE(cellsOf(form->state.current).empty());
    }
};

namespace {

// The black pixels of an area of a screen, each group of touching ones a
// disc, ordered by their first pixel, top to bottom and left to right.
std::vector<std::vector<QPoint>> discsOn(const QImage& shown, QRect area) {
    std::vector<std::vector<QPoint>> discs;
    std::vector<bool> seen(std::size_t(area.width()) * area.height());
    auto index = [&](QPoint p) {
        return std::size_t(p.y() - area.top()) * area.width() + (p.x() - area.left());
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint start(x, y);
            if (seen[index(start)] || shown.pixel(start) != qRgb(0, 0, 0))
                continue;
            std::vector<QPoint> disc{start};
            seen[index(start)] = true;
            for (std::size_t i = 0; i < disc.size(); ++i) {
                for (QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = disc[i] + step;
                    if (area.contains(next) && !seen[index(next)] &&
                        shown.pixel(next) == qRgb(0, 0, 0)) {
                        seen[index(next)] = true;
                        disc.push_back(next);
                    }
                }
            }
            discs.push_back(std::move(disc));
        }
    }
    return discs;
}

// A disc's outermost pixels: leftmost and rightmost on its middle row, top
// and bottom on its middle column, and the pixel nearest each corner of its
// box, the extremes along both diagonals.
std::vector<QPoint> outermost(const std::vector<QPoint>& disc) {
    QRect box;
    for (QPoint p : disc)
        box |= QRect(p, QSize(1, 1));
    const QPoint middle((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    QPoint left = middle, right = middle, top = middle, bottom = middle;
    for (QPoint p : disc) {
        if (p.y() == middle.y()) {
            left.rx() = std::min(left.x(), p.x());
            right.rx() = std::max(right.x(), p.x());
        }
        if (p.x() == middle.x()) {
            top.ry() = std::min(top.y(), p.y());
            bottom.ry() = std::max(bottom.y(), p.y());
        }
    }
    std::vector<QPoint> points{left, right, top, bottom};
    for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        auto distance = [&](QPoint p) {
            const QPoint d = p - corner;
            return d.x() * d.x() + d.y() * d.y();
        };
        points.push_back(*std::min_element(disc.begin(), disc.end(), [&](QPoint a, QPoint b) {
            return distance(a) < distance(b);
        }));
    }
    return points;
}

// The box of an area's black pixels.
QRect blackBoxOn(const QImage& shown, QRect area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shown.pixel(x, y) == qRgb(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

std::string text(QPoint p) {
    std::ostringstream out;
    out << "(" << p.x() << ", " << p.y() << ")";
    return out.str();
}

} // namespace

TEST_F(ScaledTest, RunsAtTheFactorItWasGiven) {
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    EXPECT_EQ(factor(), asked.isEmpty() ? 1.0 : asked.toDouble());
}

TEST_F(ScaledTest, PictureHasTheAreasSizeInDevicePixels) {
    const int device = int(std::lround(428 * factor()));
    EXPECT_EQ(image()->size(), QSize(428, 428));
    EXPECT_EQ(picture().size(), QSize(device, device));
    EXPECT_EQ(picture().devicePixelRatio(), factor());
    ASSERT_NE(form->bitmap, nullptr);
    EXPECT_EQ(form->bitmap->Width(), device);
    // A larger area gives a larger picture at the same factor.
    form->resize(form->width() + 100, form->height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(image()->size(), QSize(528, 488));
    EXPECT_EQ(picture().size(),
              QSize(int(std::lround(528 * factor())), int(std::lround(488 * factor()))));
}

TEST_F(ScaledTest, DiscAtScaleTenIsTheRasterisersOwnDiscAtTheScreensResolution) {
    setCells(&form->state.current, {{0, 0}, {3, -2}});
    redraw();
    // The same cells drawn straight by the canvas on a blank picture of the
    // same size, with a cell 10 f device pixels across about the centre.
    QImage expected = BlankPicture(picture().width(), picture().height());
    {
        TCanvas canvas(&expected);
        canvas.SetPen(Qt::black);
        canvas.SetBrush(Qt::black);
        const double half = 10 * factor() * 0.5;
        for (const Cell& c : cellsOf(form->state.current)) {
            const double x = picture().width() / 2 + 10 * factor() * c.first;
            const double y = picture().height() / 2 + 10 * factor() * c.second;
            canvas.Ellipse(Trunc(x - half), Trunc(y - half), Trunc(x + half), Trunc(y + half));
        }
    }
    EXPECT_EQ(picture().convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
    // Cell (0, 0) spans 10 f pixels each way, all of its rows distinct in
    // width from the middle out: not a 10-pixel disc with doubled rows.
    setCells(&form->state.current, {{0, 0}});
    redraw();
    const QRect box = blackBox();
    EXPECT_LE(std::abs(box.width() - 10 * factor()), 1.0);
    EXPECT_EQ(box.height(), box.width());
    std::vector<int> widths;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int n = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            n += black(x, y);
        widths.push_back(n);
    }
    EXPECT_EQ(std::vector<int>(widths.rbegin(), widths.rend()), widths) << "mirror-symmetric";
    if (factor() == 2.0) {
        int doubled = 0;
        for (std::size_t i = 1; i + 1 < widths.size() / 2; i += 2)
            doubled += widths[i] == widths[i + 1];
        EXPECT_LT(doubled, int(widths.size() / 4)) << "rows come in pairs";
    }
}

TEST_F(ScaledTest, ScreenShowsEachPicturePixelOnOneOfItsOwn) {
    setCells(&form->state.current, {{0, 0}, {1, 0}, {-3, 2}, {7, -5}});
    form->state.scale = 7.5;
    redraw();
    QCoreApplication::processEvents();
    const QImage shown = image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), picture().size());
    EXPECT_EQ(shown.copy(), picture().convertToFormat(QImage::Format_RGB32).copy());
}

// Every device pixel of a cell's drawn box, clicked where the screen shows
// it with the pointer taking the window system's road, toggles that cell,
// with the view as it starts and after a drag of whole screen pixels.
TEST_F(ScaledTest, EveryDevicePixelOfADrawnBoxTogglesThatBoxsCell) {
    for (QPoint phase : {QPoint(0, 0), QPoint(1, 2)}) {
        // A negative scale mirrors the picture, each cell a point.
        for (double scale : {10.0, 7.5, 3.0, 1.0, 0.5, -2.5}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << " after a drag by " << text(phase));
            startAt(scale, phase);
            const QPoint origin = pictureOnScreen();
            const bool points = scale * factor() <= 1.0;
            int clicks = 0;
            for (int cy = -2; cy <= 2; ++cy) {
                for (int cx = -2; cx <= 2; ++cx) {
                    SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy);
                    // The cell's drawn box, as the picture holds it.
                    setCells(&form->state.current, {{cx, cy}});
                    redraw();
                    const QRect box = blackBox();
                    ASSERT_FALSE(box.isEmpty());
                    for (int y = box.top(); y <= box.bottom(); ++y) {
                        for (int x = box.left(); x <= box.right(); ++x) {
                            setCells(&form->state.current, {});
                            clickAt(origin + QPoint(x, y));
                            ++clicks;
                            const auto toggled = cellsOf(form->state.current);
                            ASSERT_EQ(toggled.size(), 1u) << x << "," << y;
                            if (!points) {
                                ASSERT_EQ(toggled[0], Cell(cx, cy)) << x << "," << y;
                            } else {
                                // A pixel several cells share goes to one of them:
                                // the toggled cell is drawn where it was clicked.
                                ASSERT_TRUE(black(x, y)) << x << "," << y;
                            }
                        }
                    }
                }
            }
            EXPECT_GT(clicks, 0);
        }
    }
}

// What a user sees: nine discs, and a click on each of the eight outermost
// pixels of each disc as the screen shows it toggles that disc and no other,
// at the start-up scale and two others, with the view as it starts and after
// a drag of one screen pixel each way.
TEST_F(ScaledTest, OutermostScreenPixelsOfADiscToggleThatDisc) {
    std::vector<Cell> cells;
    for (int y = -3; y <= 3; y += 3)
        for (int x = -3; x <= 3; x += 3)
            cells.emplace_back(x, y);
    for (double scale : {10.0, 7.5, 3.0}) {
        for (QPoint phase : {QPoint(0, 0), QPoint(1, 1)}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << " after a drag by " << text(phase));
            startAt(scale, phase);
            setCells(&form->state.current, cells);
            redraw();
            const QRect area = areaOnScreen();
            const auto discs = discsOn(screen(), area);
            ASSERT_EQ(discs.size(), cells.size());
            int hits = 0, clicks = 0;
            std::ostringstream misses;
            for (std::size_t i = 0; i < discs.size(); ++i) {
                // Discs and cells in the same order, rows first.
                const Cell cell = cells[i];
                std::vector<Cell> without = cells;
                without.erase(without.begin() + i);
                std::sort(without.begin(), without.end());
                for (QPoint p : outermost(discs[i])) {
                    ++clicks;
                    clickAt(p);
                    auto now = cellsOf(form->state.current);
                    std::sort(now.begin(), now.end());
                    if (now == without)
                        ++hits;
                    else
                        misses << " " << text(p - area.topLeft()) << " of the disc of ("
                               << cell.first << ", " << cell.second << ")";
                    // The same pixel again toggles the same cell back.
                    clickAt(p);
                    now = cellsOf(form->state.current);
                    std::sort(now.begin(), now.end());
                    auto all = cells;
                    std::sort(all.begin(), all.end());
                    ASSERT_EQ(now, all) << text(p);
                }
            }
            EXPECT_EQ(clicks, 72);
            EXPECT_EQ(hits, clicks) << "missed the disc at pixels of the area:" << misses.str();
        }
    }
}

// A drag of (dx, dy) screen pixels moves the picture on the screen by
// exactly (dx, dy), in one move or in several.
TEST_F(ScaledTest, DragOfWholeScreenPixelsMovesThePictureByAsMany) {
    struct Case {
        QPoint by;
        int steps;
    };
    const Case cases[] = {
        {{1, 0}, 1},     {{0, 1}, 1},      {{1, 1}, 1},    {{-1, -1}, 1},
        {{-60, -40}, 1}, {{-60, -40}, 20}, {{13, -7}, 13}, {{25, 36}, 3},
    };
    const std::vector<Cell> cells = {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}, {5, 3}, {-4, 4}};
    for (double scale : {10.0, 7.5, 3.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << " drag by " << text(c.by) << " in " << c.steps);
            form->state.scale = scale;
            form->state.offset = Vector2_t{};
            setCells(&form->state.current, cells);
            redraw();
            const QRect area = areaOnScreen();
            const QImage before = screen();
            const QPoint from = area.center() + QPoint(3, 5);
            dragOnScreen(from, from + c.by, c.steps);
            EXPECT_EQ(cellsOf(form->state.current), cells);
            EXPECT_EQ(form->state.dragState, -1);
            const QImage after = screen();
            // What stays in the area in both.
            const QRect kept = area & area.translated(-c.by);
            ASSERT_EQ(after.copy(kept.translated(c.by)), before.copy(kept))
                << "the discs' box on the screen moved from "
                << text(blackBoxOn(before, area).topLeft()) << " to "
                << text(blackBoxOn(after, area).topLeft());
        }
    }
}

// However little the pointer moves between press and release, it drags:
// one screen pixel is enough, at every phase of the factor.
TEST_F(ScaledTest, APressAMoveOfOneScreenPixelAndAReleaseToggleNothing) {
    const QPoint start = areaOnScreen().topLeft() + QPoint(150, 150);
    for (int i = 0; i < 8; ++i) {
        for (QPoint step : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1)}) {
            SCOPED_TRACE(testing::Message()
                         << "from " << text(start + QPoint(i, i)) << " by " << text(step));
            const Vector2_t offset = form->state.offset;
            const QPoint from = start + QPoint(i, i);
            dragOnScreen(from, from + step, 1);
            EXPECT_TRUE(cellsOf(form->state.current).empty());
            EXPECT_EQ(form->state.dragState, -1);
            EXPECT_TRUE(form->state.offset.x != offset.x || form->state.offset.y != offset.y);
        }
    }
}

TEST_F(ScaledTest, AdjustAndDraggingGiveTheNumbersOfFactorOne) {
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        double scale;
        const char* field;
    };
    std::vector<Cell> wide;
    for (int x = 0; x <= 1000; x += 100)
        wide.emplace_back(x, 0);
    const Case cases[] = {
        {"empty", {}, 10, "10"},
        {"100 by 20", {{0, 0}, {100, 20}, {50, 10}}, 3, "3"},
        {"1000 wide", wide, 428.0 / 1010, "0.423762376237624"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCells(&form->state.current, c.cells);
        click(form->Button_ConwayLGAdjust);
        EXPECT_EQ(form->state.scale, c.scale);
        EXPECT_EQ(form->Edit_ConwayLGScale->text(), c.field);
    }

    // Drags of whole pixels of the layout, each a whole number of the
    // screen's at every factor tried: 40 f and 4 f.
    typeReturn(form->Edit_ConwayLGScale, "10");
    const QPoint origin = pictureOnScreen();
    auto at = [&](int x, int y) {
        return origin + QPoint(qRound(x * factor()), qRound(y * factor()));
    };
    form->state.offset = Vector2_t{};
    dragOnScreen(at(100, 100), at(140, 100), 1);
    EXPECT_EQ(form->state.offset.x, 4.0);
    EXPECT_EQ(form->state.offset.y, 0.0);
    form->state.offset = Vector2_t{};
    dragOnScreen(at(100, 100), at(140, 100), 10);
    double expected = 0.0;
    for (int i = 0; i < 10; ++i)
        expected += 0.4;
    EXPECT_EQ(form->state.offset.x, expected);
    form->state.offset = Vector2_t{};
    dragOnScreen(at(200, 200), at(240, 160), 1);
    EXPECT_EQ(form->state.offset.x, 4.0);
    EXPECT_EQ(form->state.offset.y, -4.0);
    EXPECT_EQ(form->state.dragAnchor.x, 240.0);
    EXPECT_EQ(form->state.dragAnchor.y, 160.0);
    EXPECT_TRUE(cellsOf(form->state.current).size() == wide.size());
}

// Each tick leaves the picture that drawing every cell by the plain rule
// gives at the screen's resolution, and its repaint, of only what changed,
// leaves that picture on the screen, pixel for pixel, also where a changed
// box of device pixels does not end on a pixel of the layout.
TEST_F(ScaledTest, EveryTickShowsThePlainRulesPictureOnScreen) {
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        const QPoint at = image()->mapTo(form.get(), QPoint(0, 0));
        // The window's backing store, in device pixels: a grab of the
        // screen would be cut to the offscreen screen's size at factor 2.
        const auto* store = dynamic_cast<const QImage*>(form->backingStore()->paintDevice());
        if (!store)
            return QImage();
        const QPoint device(int(std::lround(at.x() * factor())),
                            int(std::lround(at.y() * factor())));
        return store->copy(QRect(device, picture().size())).convertToFormat(QImage::Format_RGB32);
    };
    auto plainPicture = [&](const std::vector<Cell>& cells) {
        PlainCanvas canvas(picture().width(), picture().height());
        canvas.DrawCells(form->view, cells);
        QImage image(picture().width(), picture().height(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, canvas.at(x, y));
        return image;
    };
    std::vector<Cell> soup;
    for (int i = 0; i < 2000; ++i)
        soup.emplace_back((i * 7919) % 121 - 60, (i * 104729) % 113 - 56);
    std::sort(soup.begin(), soup.end());
    soup.erase(std::unique(soup.begin(), soup.end()), soup.end());
    struct Case {
        const char* what;
        double scale;
        std::vector<Cell> cells;
        int ticks;
    };
    const std::vector<Case> cases = {
        {"R-pentomino", 10, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}}, 30},
        {"R-pentomino at 7.5", 7.5, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}}, 20},
        {"soup as points", 0.3, soup, 4},
        {"soup as ellipses", 2.5, soup, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->state.scale = c.scale;
        setCells(&form->state.current, c.cells);
        for (int tick = 0; tick < c.ticks; ++tick) {
            const std::vector<Cell> drawn = cellsOf(form->state.current);
            form->Timer_ConwayLGTimer(form->Timer_ConwayLG);
            ASSERT_EQ(picture().convertToFormat(QImage::Format_RGB32), plainPicture(drawn))
                << "tick " << tick;
            ASSERT_EQ(onScreen(), picture().convertToFormat(QImage::Format_RGB32))
                << "tick " << tick;
        }
    }
}
