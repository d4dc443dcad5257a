#include "platform/TImage.h"

#include "platform/TApplication.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // moves without a press reach the handler, which ignores them
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TImage::DevicePixels(int layoutPixels) const {
    const qreal ratio = PixelRatio();
    if (ratio == 1.0 || layoutPixels <= 0)
        return std::max(layoutPixels, 0);
    // Upwards, but not for the rounding error of a product that is whole.
    return qCeil(layoutPixels * ratio - 1e-6);
}

QPointF TImage::DevicePointer(int x, int y) const {
    if (QPoint(x, y) == pointerPixel_)
        return pointer_;
    return QPointF(x + 0.5, y + 0.5) * PixelRatio();
}

QPointF TImage::LayoutPointer(int x, int y) const {
    if (QPoint(x, y) == pointerPixel_)
        return layoutPointer_;
    return QPointF(x, y);
}

void TImage::SetPicture(const TBitmap& bitmap) {
    QImage picture = bitmap.Image().copy();
    if (picture.isNull() && !bitmap.Image().isNull())
        throw std::bad_alloc();
    const QRect whole = picture.rect();
    takePicture(std::move(picture), whole);
}

void TImage::takePicture(QImage picture, QRect drawn) {
    // What every redraw of the picture needs is had here, before anything
    // changes: a copy of its own and both planes at its size. Without the
    // memory the image keeps what it had.
    TPictureMarks marks;
    marks.next.Reset(picture.width(), picture.height());
    marks.shown.Reset(picture.width(), picture.height());
    marks.drawn = drawn;
    marks.changed = picture.rect();
    picture.setDevicePixelRatio(PixelRatio());
    picture_ = std::move(picture);
    marks_ = std::move(marks);
    followedRatio_ = picture_.devicePixelRatio();
}

TCanvas TImage::Canvas() {
    if (picture_.isNull())
        takePicture(BlankPicture(DeviceWidth(), DeviceHeight()), QRect());
    return TCanvas(&picture_, &marks_);
}

void TImage::ShowChanges() {
    if (marks_.changed.isEmpty() && owedArea_.isEmpty())
        return;
    // Qt allocates the request for a repaint, and one it could not make
    // leaves it waiting for that request: then the changes are painted at
    // once, now or, failing that, with the next ones, which also ends the
    // wait. So is an area whose paint found no memory.
    const QRect area = layoutRect(marks_.changed) | owedArea_;
    const TApplication::PassOnExceptions here;
    try {
        if (repaintOwed_)
            paintNow(area);
        else
            update(area);
    } catch (const std::bad_alloc&) {
        try {
            paintNow(area);
        } catch (const std::bad_alloc&) {
            repaintOwed_ = true;
            return;
        }
    }
    repaintOwed_ = false;
    marks_.changed = QRect();
    owedArea_ = QRect();
}

void TImage::paintNow(const QRect& area) {
    paintFailed_ = false;
    repaint(area);
    if (paintFailed_)
        throw std::bad_alloc();
    owedArea_ = QRect();
}

// The layout's pixels that hold any of a box of the picture's pixels.
QRect TImage::layoutRect(const QRect& devicePixels) const {
    const qreal ratio = picture_.devicePixelRatio();
    if (ratio == 1.0)
        return devicePixels;
    const QPoint first(qFloor(devicePixels.left() / ratio), qFloor(devicePixels.top() / ratio));
    const QPoint end(qCeil((devicePixels.right() + 1) / ratio),
                     qCeil((devicePixels.bottom() + 1) / ratio));
    return QRect(first, end - QPoint(1, 1));
}

void TImage::followPixelRatio() {
    // Once for each new ratio, so that a handler that fails is not asked
    // again at every repaint.
    if (picture_.isNull() || PixelRatio() == followedRatio_)
        return;
    followedRatio_ = PixelRatio();
    if (OnPixelRatioChange)
        TApplication::Guard([this] { OnPixelRatioChange(this); });
}

bool TImage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Qt 6.4 tells a widget that its window is on another screen; a changed
    // factor of the same screen is seen at the repaint that follows it.
    if (event->type() == QEvent::ScreenChangeInternal)
        followPixelRatio();
    return handled;
}

void TImage::paintEvent(QPaintEvent* event) {
    followPixelRatio();
    // A paint without memory is no error of the command that asked for it:
    // the area is painted again with the next changes, or at once by
    // paintNow, and the window meanwhile shows what it showed.
    try {
        paintPicture(event->rect());
    } catch (const std::bad_alloc&) {
        paintFailed_ = true;
        repaintOwed_ = true;
        owedArea_ |= event->rect();
    }
}

void TImage::paintPicture(const QRect& area) {
    QPainter painter(this);
    const qreal ratio = picture_.devicePixelRatio();
    // Only what the picture does not cover needs the background.
    const QRect covered(0, 0, qFloor(picture_.width() / ratio), qFloor(picture_.height() / ratio));
    if (!covered.contains(area)) {
        const QRegion uncovered = QRegion(area) - QRegion(covered);
        for (const QRect& r : uncovered)
            painter.fillRect(r, palette().window());
    }
    // A picture is in the format of the window's own backing store on the
    // desktops this runs on (32-bit RGB), so the copy converts nothing.
    if (ratio == 1.0) {
        painter.drawImage(area.topLeft(), picture_, area);
        return;
    }
    // On a scaled screen the whole picture at its own ratio, each of its
    // pixels on one of the backing store's; the paint event's clip keeps
    // the copy to what is repainted.
    painter.drawImage(QPointF(0, 0), picture_);
}

namespace {

TMouseButton buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::Left;
    case Qt::RightButton:
        return TMouseButton::Right;
    default:
        return TMouseButton::Middle;
    }
}

// A position the window system gives is a whole device pixel, which Qt's
// division by the factor and the multiplication back leave within rounding
// of it.
qreal wholeIfNearly(qreal device) {
    const qreal whole = std::round(device);
    return std::abs(device - whole) < 1e-6 ? whole : device;
}

} // namespace

void TImage::notePointer(const QMouseEvent* event) {
    const qreal ratio = PixelRatio();
    // Qt hands a window's event on to the widget under the pointer with
    // position() rounded to a whole pixel of the layout, but the window's
    // scenePosition() exact; an event sent straight to the widget (as Qt
    // Test sends them) carries its own position in both.
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    QPointF inWindow = event->scenePosition();
    if (event->position() != QPointF(inWindow.toPoint() - origin))
        inWindow = event->position() + QPointF(origin);
    // The painter puts the picture's first pixel on the window's device
    // pixel nearest the widget's origin, which at a fractional factor need
    // not be whole (measured on X11, under Wine and offscreen alike).
    const QPointF first(qRound(origin.x() * ratio), qRound(origin.y() * ratio));
    const QPointF device = inWindow * ratio - first;
    pointer_ = QPointF(wholeIfNearly(device.x()), wholeIfNearly(device.y()));
    layoutPointer_ = pointer_ / ratio;
    pointerPixel_ = QPoint(qFloor(layoutPointer_.x()), qFloor(layoutPointer_.y()));
}

void TImage::mousePressEvent(QMouseEvent* event) {
    notePointer(event);
    const QPoint p = pointerPixel_;
    if (OnMouseDown)
        TApplication::Guard([&] {
            OnMouseDown(this, buttonOf(event->button()), event->modifiers(), p.x(), p.y());
        });
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    notePointer(event);
    const QPoint p = pointerPixel_;
    if (OnMouseMove)
        TApplication::Guard([&] { OnMouseMove(this, event->modifiers(), p.x(), p.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    notePointer(event);
    const QPoint p = pointerPixel_;
    if (OnMouseUp)
        TApplication::Guard(
            [&] { OnMouseUp(this, buttonOf(event->button()), event->modifiers(), p.x(), p.y()); });
}
