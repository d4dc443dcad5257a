// The window on a scaled screen: run at the factor its main was given
// (1, 1.25, 1.5, 1.75 and 2 under CTest). The picture is drawn in the screen's own
// pixels; every number the user sets or sees stays in the layout's.
#include "window/tests/WindowFixture.h"

#include "geometry/tests/PlainCanvas.h"
#include "platform/TCanvas.h"
#include "platform/Trunc.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

class ScaledTest : public WindowTest {
  protected:
    double factor() const { return image()->PixelRatio(); }
    // A click of the left button at a position in device pixels, with its
    // fraction, as a scaled screen's pointer gives it.
    void clickDevice(QPointF device) {
        const QPointF at = device / factor();
        const QPointF global = image()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(image(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(image(), &release);
    }
    void drag(QPoint from, QPoint to, int steps) {
        QTest::mousePress(image(), Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(image(), from + (to - from) * i / steps);
        QTest::mouseRelease(image(), Qt::LeftButton, Qt::NoModifier, to);
    }
};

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

TEST_F(ScaledTest, EveryDevicePixelOfADrawnBoxTogglesThatBoxsCell) {
    // A negative scale mirrors the picture, each cell a point.
    for (double scale : {10.0, 7.5, 3.0, 1.0, 0.5, -2.5}) {
        form->state.scale = scale;
        const bool points = scale * factor() <= 1.0;
        int clicks = 0;
        for (int cy = -2; cy <= 2; ++cy) {
            for (int cx = -2; cx <= 2; ++cx) {
                SCOPED_TRACE(testing::Message()
                             << "scale " << scale << " cell " << cx << "," << cy);
                // The cell's drawn box, as the picture shows it.
                setCells(&form->state.current, {{cx, cy}});
                redraw();
                const QRect box = blackBox();
                ASSERT_FALSE(box.isEmpty());
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        // Near each corner of the pixel and at its centre.
                        for (QPointF in :
                             {QPointF(0.02, 0.02), QPointF(0.5, 0.5), QPointF(0.98, 0.98)}) {
                            setCells(&form->state.current, {});
                            clickDevice(QPointF(x, y) + in);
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
        }
        EXPECT_GT(clicks, 0);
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

    typeReturn(form->Edit_ConwayLGScale, "10");
    form->state.offset = Vector2_t{};
    drag({100, 100}, {110, 100}, 1);
    EXPECT_EQ(form->state.offset.x, 1.0);
    EXPECT_EQ(form->state.offset.y, 0.0);
    form->state.offset = Vector2_t{};
    drag({100, 100}, {110, 100}, 10);
    double expected = 0.0;
    for (int i = 0; i < 10; ++i)
        expected += 0.1;
    EXPECT_EQ(form->state.offset.x, expected);
    form->state.offset = Vector2_t{};
    drag({200, 200}, {230, 180}, 1);
    EXPECT_EQ(form->state.offset.x, 3.0);
    EXPECT_EQ(form->state.offset.y, -2.0);
    EXPECT_EQ(form->state.dragAnchor.x, 230.0);
    EXPECT_EQ(form->state.dragAnchor.y, 180.0);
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
