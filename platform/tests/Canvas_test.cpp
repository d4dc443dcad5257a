// The canvas and the timer: the platform pieces the drawing relies on.
#include "platform/TImage.h"
#include "platform/TTimer.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage white(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The union starts from a null rectangle, so an image without black answers a null box. The box
// gives only the extent of the black pixels, not whether it is filled.
QRect blackBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// QRect made of two points includes both, so right() and bottom() return the numbers written in
// the table: the first case passes 219 to Ellipse and expects 218 as the last black column, ten
// pixels from 209.
TEST(Canvas, EllipseCoversItsRectangleLessTheRightAndBottomEdges) {
    struct Case {
        QRect corners; // left, top, right, bottom as x1, y1, x2, y2
        QRect pixels;
    };
    const Case cases[] = {
        {QRect(QPoint(209, 209), QPoint(219, 219)), QRect(QPoint(209, 209), QPoint(218, 218))},
        {QRect(QPoint(10, 20), QPoint(13, 22)), QRect(QPoint(10, 20), QPoint(12, 21))},
        {QRect(QPoint(5, 5), QPoint(6, 9)), QRect(QPoint(5, 5), QPoint(5, 8))}, // one pixel wide
        {QRect(QPoint(5, 5), QPoint(5, 5)), QRect(5, 5, 1, 1)}, // empty: still one pixel
        {QRect(QPoint(30, 30), QPoint(230, 130)), QRect(QPoint(30, 30), QPoint(229, 129))},
    };
    for (const Case& c : cases) {
        QImage picture = white(300, 300);
        {
            // The inner block ends the canvas before the picture is read, so the check does not
            // depend on when drawing reaches the image.
            TCanvas canvas(&picture);
            canvas.SetPen(Qt::black);
            canvas.SetBrush(Qt::black);
            canvas.Ellipse(c.corners.left(), c.corners.top(), c.corners.right(),
                           c.corners.bottom());
        }
        EXPECT_EQ(blackBox(picture), c.pixels) << c.corners.left() << "," << c.corners.top();
    }
}

TEST(Canvas, EllipsesAreSymmetricConvexAndFillEveryRowOfTheirBox) {
    for (int w = 1; w <= 40; ++w) {
        // Each height up to 12, where a wrong pixel changes the shape most, then 17, 22, 27, 32
        // and 37.
        for (int h = 1; h <= 40; h += (h < 12 ? 1 : 5)) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            QImage picture = white(60, 60);
            {
                TCanvas canvas(&picture);
                canvas.SetPen(Qt::black);
                canvas.SetBrush(Qt::black);
                canvas.Ellipse(10, 10, 10 + w, 10 + h);
            }
            // This must hold before the scan below, which looks at the box alone and would miss
            // black outside it.
            ASSERT_EQ(blackBox(picture), QRect(10, 10, w, h));
            for (int y = 10; y < 10 + h; ++y) {
                int first = -1, last = -1, count = 0;
                for (int x = 10; x < 10 + w; ++x) {
                    if (picture.pixel(x, y) != qRgb(0, 0, 0))
                        continue;
                    if (first < 0)
                        first = x;
                    last = x;
                    ++count;
                    // Mirror images across both centre lines.
                    EXPECT_EQ(picture.pixel(10 + w - 1 - (x - 10), y), qRgb(0, 0, 0));
                    // With h = 5, row 11 pairs with row 13. Starting from black pixels is enough:
                    // a white pixel whose mirror is black fails when the loop reaches that mirror.
                    EXPECT_EQ(picture.pixel(x, 10 + h - 1 - (y - 10)), qRgb(0, 0, 0));
                }
                ASSERT_GT(count, 0) << y;
                // A gap makes the count fall short: black from 12 to 15 needs four pixels, and a
                // hole at 13 leaves three.
                EXPECT_EQ(count, last - first + 1) << y; // one span per row
            }
        }
    }
}

TEST(Canvas, HugeRectanglesAreClippedNotLost) {
    QImage picture = white(50, 50);
    {
        TCanvas canvas(&picture);
        canvas.SetPen(Qt::black);
        canvas.SetBrush(Qt::black);
        // The distance between these corners is 4294967295, more than a signed 32-bit integer
        // holds, so a plain int subtraction would overflow.
        canvas.Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); // covers the whole picture
        canvas.Ellipse(INT32_MAX, 0, INT32_MAX, 10);                // far right: nothing
    }
    EXPECT_EQ(blackBox(picture), QRect(0, 0, 50, 50));
}

TEST(Canvas, PointsSetOnePixelAndIgnoreTheOutside) {
    QImage picture = white(10, 10);
    {
        TCanvas canvas(&picture);
        canvas.SetPen(Qt::black);
        // Three of the points lie one pixel beyond the left, right and bottom edges; (9, 9) is the
        // last pixel inside.
        for (QPoint p : {QPoint(3, 4), QPoint(-1, 0), QPoint(10, 0), QPoint(0, 10), QPoint(9, 9)})
            canvas.Point(p.x(), p.y());
    }
    EXPECT_EQ(picture.pixel(3, 4), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(9, 9), qRgb(0, 0, 0));
    // A write at (10, 0) that ran on into the next row would land at (0, 1) and widen this box.
    EXPECT_EQ(blackBox(picture), QRect(QPoint(3, 4), QPoint(9, 9)));
}

TEST(Image, CanvasGivesAPictureOfTheImagesSizeAndBitmapsAreCopied) {
    TImage image;
    image.resize(30, 20);
    {
        // The image has no picture yet, so this call makes a blank one from the widget's size; 30
        // by 20 assumes a pixel ratio of 1.
        TCanvas canvas = image.Canvas();
        canvas.SetPen(Qt::black);
        canvas.Point(1, 1);
    }
    EXPECT_EQ(image.Picture().size(), QSize(30, 20));
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.Picture().pixel(1, 1), qRgb(0, 0, 0));

    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetWidth(7);
    bitmap->SetHeight(5);
    image.SetPicture(*bitmap);
    // The bitmap goes before the picture is drawn into or read, so the picture has to stand on its
    // own.
    bitmap.reset();
    {
        // A picture exists now, so Canvas keeps it: the size stays 7 by 5 instead of going back to
        // the widget's 30 by 20.
        TCanvas canvas = image.Canvas();
        canvas.SetPen(Qt::black);
        canvas.Point(6, 4);
    }
    EXPECT_EQ(image.Picture().size(), QSize(7, 5));
    EXPECT_EQ(image.Picture().pixel(6, 4), qRgb(0, 0, 0));
}

TEST(Timer, SettingWhatItHasDoesNothingAndANewIntervalRestartsTheCount) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](QObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    };
    EXPECT_FALSE(timer.Enabled());
    timer.SetInterval(200);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.PlatformActive());

    // Setting the same flag or interval over and over must not hold ticks back.
    QElapsedTimer clock;
    // A pass waits 20 ms, so a setter that restarted the count would keep 200 ms from running out.
    // The bound of two seconds then ends the loop, and the test fails instead of hanging.
    clock.start();
    while (ticks == 0 && clock.elapsed() < 2000) {
        timer.SetEnabled(true);
        timer.SetInterval(200);
        QTest::qWait(20);
    }
    EXPECT_GE(ticks, 1);

    // A new interval restarts the count: changing it faster than it runs out
    // holds every tick back.
    ticks = 0;
    for (int i = 0; i < 10; ++i) {
        // The values alternate because SetInterval ignores the one it already has. Ten waits of 30
        // ms outlast the earlier 200 ms, so a count left running from before would show as a tick.
        timer.SetInterval(i % 2 ? 1000 : 1001);
        QTest::qWait(30);
    }
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.PlatformActive());
    // While the timer is off, a new interval is stored and starts nothing; the wait below would
    // give a 1 ms timer time to tick.
    timer.SetInterval(1);
    EXPECT_FALSE(timer.PlatformActive());
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, ZeroWaitTicksUntilStoppedAndARestartInTheTickPostsTheNextOnce) {
    TTimer timer;
    timer.SetInterval(0);
    int ticks = 0;
    bool restartInTick = false;
    timer.OnTimer = [&](QObject*) {
        ++ticks;
        if (restartInTick) {
            // What the window's tick does: off while it works, then on again.
            timer.SetEnabled(false);
            // This posts the next event and sets the posted flag, which event() checks after the
            // tick so as not to post a second one.
            timer.SetEnabled(true);
        }
    };
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted in the tick" : "left alone in the tick");
        restartInTick = restart;
        ticks = 0;
        timer.SetEnabled(true);
        EXPECT_TRUE(timer.PlatformActive());
        // One tick for each round of posted events: never two at once.
        for (int round = 1; round <= 5; ++round) {
            // An event posted during this call waits for the next call, so a second tick in one
            // round would mean that two events were pending.
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(ticks, round);
        }
        EXPECT_TRUE(timer.PlatformActive());
        // The fifth tick has left another event pending; switching off removes it, which is why
        // the count stays at 5 through the wait.
        timer.SetEnabled(false);
        EXPECT_FALSE(timer.PlatformActive());
        QTest::qWait(20);
        EXPECT_EQ(ticks, 5);
    }

    // A new interval takes the pending zero wait's place.
    timer.SetEnabled(true);
    // The event posted by the line above has not been delivered yet; stop() removes it and the
    // QTimer starts instead, far from due after 30 ms.
    timer.SetInterval(1000);
    QTest::qWait(30);
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(timer.PlatformActive());
    timer.SetInterval(0);
    QTest::qWait(30);
    // How many zero waits fit into 30 ms depends on the event loop, so no exact count is expected.
    EXPECT_GT(ticks, 5);
    timer.SetEnabled(false);
}
