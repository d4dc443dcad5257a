// The image and the pointer on a scaled screen, run at the factor its main
// was given: where the screen shows the picture's first pixel when the
// image's origin is not a whole device pixel, and which of the picture's
// pixels a press that takes the window system's road lands on.
#include "platform/TImage.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

// Points as numbers in the tests' messages.
static void PrintTo(const QPoint& p, std::ostream* out) {
    *out << "(" << p.x() << ", " << p.y() << ")";
}
static void PrintTo(const QPointF& p, std::ostream* out) {
    *out << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

const QRgb kFirst = qRgb(255, 0, 0);
const QRgb kLast = qRgb(0, 0, 255);

// An image at a place of the layout in a window of its own, its picture
// white but for its first pixel and its last, and every press it gets
// written down with where the image says the pointer is.
class PointerTest : public ::testing::TestWithParam<QPoint> {
  protected:
    struct Press {
        QPoint pixel;
        QPointF device, layout;
    };

    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 120);
        image = new TImage(window.get());
        // A whole number of device pixels each way at every factor tried.
        image->setGeometry(QRect(GetParam(), QSize(40, 32)));
        image->OnMouseDown = [this](QObject*, TMouseButton, Qt::KeyboardModifiers, int x, int y) {
            presses.push_back(
                {QPoint(x, y), image->DevicePointer(x, y), image->LayoutPointer(x, y)});
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        {
            TCanvas canvas = image->Canvas();
            canvas.SetPen(QColor(kFirst));
            canvas.Point(0, 0);
            canvas.SetPen(QColor(kLast));
            canvas.Point(image->Picture().width() - 1, image->Picture().height() - 1);
        }
        image->ShowChanges();
        QCoreApplication::processEvents();
    }

    double factor() const { return image->PixelRatio(); }
    // The window's device pixel where the screen shows a colour, found in
    // its backing store.
    QPoint shown(QRgb colour) const {
        const auto* store = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
        std::vector<QPoint> found;
        if (store)
            for (int y = 0; y < store->height(); ++y)
                for (int x = 0; x < store->width(); ++x)
                    if (store->pixel(x, y) == colour)
                        found.emplace_back(x, y);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? QPoint(-1, -1) : found[0];
    }
    // A press and a release at a device pixel of the window, through Qt's
    // own entry for the window system's events.
    void clickAt(QPoint device) {
        QWindow* handle = window->windowHandle();
        const QPointF at = QPointF(device) / handle->devicePixelRatio();
        for (auto [type, buttons] : {std::pair(QEvent::MouseButtonPress, Qt::LeftButton),
                                     std::pair(QEvent::MouseButtonRelease, Qt::NoButton)}) {
            timestamp += 1000;
            qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), buttons, Qt::LeftButton, type,
                                Qt::NoModifier, timestamp);
        }
    }

    std::unique_ptr<QWidget> window;
    TImage* image = nullptr;
    std::vector<Press> presses;
    int timestamp = 0;
};

// Measured first on X11 and under Wine, where a pixel of the layout at an
// offset of 5 is 6.25 device pixels at 1.25: the screen shows the picture
// from the device pixel nearest the image's origin, halves rounded up, and
// shows all of it.
TEST_P(PointerTest, PictureShowsFromTheDevicePixelNearestTheImagesOrigin) {
    const QPoint origin = image->mapTo(window.get(), QPoint(0, 0));
    const QPoint first(int(std::floor(origin.x() * factor() + 0.5)),
                       int(std::floor(origin.y() * factor() + 0.5)));
    EXPECT_EQ(shown(kFirst), first);
    EXPECT_EQ(shown(kLast),
              first + QPoint(image->Picture().width() - 1, image->Picture().height() - 1));
}

// Whatever the fraction of the image's origin, a press through the window
// lands on the picture's pixel that the screen shows under the pointer, at
// both ends of the picture. (Where its last column or row reaches past the
// image by part of a device pixel, Qt, which decides which widget is under
// the pointer from the position rounded to the layout's pixels, gives that
// column or row to the widget beside it.)
TEST_P(PointerTest, PressThroughTheWindowIsOnThePicturesPixelUnderThePointer) {
    const QPoint first = shown(kFirst);
    const QPoint last = shown(kLast);
    std::vector<QPoint> pixels;
    for (int d = 0; d <= 3; ++d) {
        pixels.push_back(first + QPoint(d, d));
        pixels.push_back(first + QPoint(d, 0));
        pixels.push_back(first + QPoint(0, d));
    }
    for (int d = 1; d <= 3; ++d) {
        pixels.push_back(last - QPoint(d, d));
        pixels.push_back(last - QPoint(d, 1));
        pixels.push_back(last - QPoint(1, d));
    }
    for (QPoint device : pixels) {
        presses.clear();
        clickAt(device);
        ASSERT_EQ(presses.size(), 1u) << device.x() << "," << device.y();
        const Press& press = presses[0];
        const QPointF want = QPointF(device - first);
        EXPECT_EQ(press.device, want) << device.x() << "," << device.y();
        EXPECT_DOUBLE_EQ(press.layout.x(), want.x() / factor());
        EXPECT_DOUBLE_EQ(press.layout.y(), want.y() / factor());
        EXPECT_EQ(press.pixel, QPoint(qFloor(press.layout.x()), qFloor(press.layout.y())));
    }
}

// An event sent straight to the image, as Qt Test sends one, is where it
// says in the image: at a factor of 1 its pixel, elsewhere on the device
// pixel that the screen shows at that point.
TEST_P(PointerTest, EventSentStraightToTheImageIsWhereItSays) {
    const QPoint origin = image->mapTo(window.get(), QPoint(0, 0));
    const QPoint first = shown(kFirst);
    // Not (0, 0), which Qt Test takes for the image's centre.
    for (QPoint at : {QPoint(1, 1), QPoint(1, 2), QPoint(7, 5), QPoint(39, 31)}) {
        presses.clear();
        QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(presses.size(), 1u);
        const QPointF inWindow = QPointF(origin + at) * factor();
        EXPECT_EQ(qFloor(presses[0].device.x()), qFloor(inWindow.x()) - first.x());
        EXPECT_EQ(qFloor(presses[0].device.y()), qFloor(inWindow.y()) - first.y());
        if (factor() == 1.0) {
            EXPECT_EQ(presses[0].device, QPointF(at));
            EXPECT_EQ(presses[0].layout, QPointF(at));
            EXPECT_EQ(presses[0].pixel, at);
        }
    }
}

// Origins whose device position is whole, or a quarter, a half or three
// quarters past a device pixel at one factor or another.
INSTANTIATE_TEST_SUITE_P(Origins, PointerTest,
                         testing::Values(QPoint(0, 0), QPoint(5, 7), QPoint(3, 2), QPoint(215, 31),
                                         QPoint(1, 3)));

} // namespace
