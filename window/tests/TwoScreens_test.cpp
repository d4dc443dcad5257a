// The window moved between two screens of factors 1 and 2, which the
// offscreen platform is given in a file: the picture is made again at the
// new resolution, and nothing else changes.
#include "window/tests/WindowFixture.h"

#include "platform/Trunc.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cmath>

class TwoScreensTest : public WindowTest {
  protected:
    double factor() const { return image()->PixelRatio(); }
};

TEST_F(TwoScreensTest, MovingToAScreenOfAnotherFactorDrawsThePictureAgainForIt) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* other = nullptr;
    for (QScreen* s : screens)
        if (s->devicePixelRatio() != factor())
            other = s;
    ASSERT_NE(other, nullptr) << "the platform has no screen of another factor";
    setCells(&form->state.current, {{0, 0}, {1, 0}, {2, 0}});
    form->state.scale = 7.5;
    redraw();
    const auto cells = cellsOf(form->state.current);
    const Vector2_t offset = form->state.offset;
    form->windowHandle()->setScreen(other);
    form->move(other->geometry().topLeft() + QPoint(50, 50));
    QCoreApplication::processEvents();
    ASSERT_EQ(factor(), other->devicePixelRatio());
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture().devicePixelRatio() == factor(); }));
    const int device = int(std::lround(428 * factor()));
    EXPECT_EQ(picture().size(), QSize(device, device));
    // Drawn at the new resolution, nothing else changed.
    const QRect box = blackBox();
    EXPECT_EQ(box.width(), Trunc(picture().width() / 2 + 7.5 * factor() * 2.5) -
                               Trunc(picture().width() / 2 - 7.5 * factor() * 0.5));
    EXPECT_EQ(cellsOf(form->state.current), cells);
    EXPECT_EQ(form->state.scale, 7.5);
    EXPECT_EQ(form->state.offset.x, offset.x);
    EXPECT_EQ(form->state.offset.y, offset.y);
    const QImage shown = image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(), picture().convertToFormat(QImage::Format_RGB32).copy());
    EXPECT_TRUE(shown.isNull() == false);
    EXPECT_TRUE(this->shown.empty());
}
