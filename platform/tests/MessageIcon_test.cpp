// The error box's icon on a scaled screen, run at the factor its main was
// given: as many device pixels as its place in the layout, shown one to one,
// the same picture as the style's, and the rest of the box as Qt draws it;
// at a factor of 1 the whole box as Qt draws it.
#include "platform/MessageIcon.h"

#include "platform/SysUtils.h"
#include "platform/TApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// What the box says of a scale that is not a number.
QString conversionMessage() {
    try {
        StrToFloat(QStringLiteral("x"));
    } catch (const EConvertError& e) {
        return ExceptionDisplayText(e.Message());
    }
    return QString();
}

// The exception display's box, as QMessageBox::critical builds it, its icon
// sharpened or as Qt gives it.
std::unique_ptr<QMessageBox> errorBox(bool sharpened) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString(), conversionMessage(),
                                             QMessageBox::NoButton);
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    if (sharpened)
        SharpenMessageIcon(*box);
    return box;
}

// The box as the screen shows it, in device pixels.
QImage shown(QMessageBox& box) {
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    return box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QLabel* iconLabel(QMessageBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
}

// The box's device pixels that the icon's label covers.
QRect deviceRect(QMessageBox& box) {
    const QRect layout = iconLabel(box)->geometry();
    const qreal f = box.devicePixelRatio();
    return QRect(QPoint(int(std::floor(layout.left() * f)), int(std::floor(layout.top() * f))),
                 QPoint(int(std::ceil((layout.right() + 1) * f)) - 1,
                        int(std::ceil((layout.bottom() + 1) * f)) - 1));
}

// Where in the picture the icon lies one to one: every opaque pixel of the
// icon is that pixel of the picture.
std::optional<QPoint> placeOf(const QImage& icon, const QImage& picture, const QRect& within) {
    for (int y = within.top(); y + icon.height() <= within.bottom() + 1; ++y)
        for (int x = within.left(); x + icon.width() <= within.right() + 1; ++x) {
            bool same = true;
            for (int iy = 0; same && iy < icon.height(); ++iy)
                for (int ix = 0; same && ix < icon.width(); ++ix) {
                    const QRgb p = icon.pixel(ix, iy);
                    if (qAlpha(p) == 255 && p != picture.pixel(x + ix, y + iy))
                        same = false;
                }
            if (same)
                return QPoint(x, y);
        }
    return std::nullopt;
}

TEST(MessageIconTest, IconIsAsManyDevicePixelsAsItsPlaceInTheLayout) {
    const auto qts = errorBox(false);
    const auto box = errorBox(true);
    const QPixmap given = qts->iconPixmap();
    const QPixmap icon = box->iconPixmap();
    const qreal f = box->devicePixelRatio();
    ASSERT_FALSE(given.isNull());
    EXPECT_EQ(icon.deviceIndependentSize(), given.deviceIndependentSize());
    EXPECT_EQ(icon.size(), (given.deviceIndependentSize() * f).toSize());
    EXPECT_DOUBLE_EQ(icon.devicePixelRatio(), f);
    if (f == 1) {
        EXPECT_EQ(icon.toImage(), given.toImage());
    }
}

TEST(MessageIconTest, BoxIsQtsOwnButForTheIconsPixels) {
    const auto qts = errorBox(false);
    const auto box = errorBox(true);
    const QImage expected = shown(*qts);
    const QImage actual = shown(*box);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(iconLabel(*box)->geometry(), iconLabel(*qts)->geometry());
    if (box->devicePixelRatio() == 1) {
        EXPECT_EQ(actual, expected);
        return;
    }
    const QRect icon = deviceRect(*box);
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (!icon.contains(x, y) && actual.pixel(x, y) != expected.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
}

TEST(MessageIconTest, IconIsShownOneToOne) {
    const auto box = errorBox(true);
    const QImage picture = shown(*box);
    const QImage icon = box->iconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(placeOf(icon, picture, deviceRect(*box)).has_value());
}

// Brought back to the style's size, the icon is the style's own picture
// but for the edges of its shapes, which the style's picture does not smooth.
TEST(MessageIconTest, IconIsTheStylesPicture) {
    const auto qts = errorBox(false);
    const auto box = errorBox(true);
    const QImage given =
        qts->iconPixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage icon = box->iconPixmap()
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .scaled(given.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int far = 0;
    for (int y = 0; y < given.height(); ++y)
        for (int x = 0; x < given.width(); ++x) {
            const QRgb p = icon.pixel(x, y), q = given.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 128 || std::abs(qGreen(p) - qGreen(q)) > 128 ||
                std::abs(qBlue(p) - qBlue(q)) > 128 || std::abs(qAlpha(p) - qAlpha(q)) > 128)
                ++far;
        }
    // More than half a channel apart only at a few edge pixels: 18 to 27 at
    // the tested factors, and 68 or more with the cross 2 pixels aside,
    // strokes half as wide or no shadow.
    EXPECT_LT(far, 48) << "of " << given.width() * given.height();
}

} // namespace
