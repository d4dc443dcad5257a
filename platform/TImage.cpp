#include "platform/TImage.h"

#include "platform/TApplication.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // moves without a press reach the handler, which ignores them
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const TBitmap& bitmap) {
    picture_ = bitmap.Image();
    marks_.drawn = marks_.changed = picture_.rect();
    marks_.shownValid = false;
}

TCanvas TImage::Canvas() {
    if (picture_.isNull()) {
        picture_ = BlankPicture(width(), height());
        marks_.drawn = QRect();
        marks_.changed = picture_.rect();
        marks_.shownValid = false;
    }
    return TCanvas(&picture_, &marks_);
}

void TImage::ShowChanges() {
    if (!marks_.changed.isEmpty())
        update(marks_.changed);
    marks_.changed = QRect();
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Only what the picture does not cover needs the background.
    if (!picture_.rect().contains(area)) {
        const QRegion uncovered = QRegion(area) - QRegion(picture_.rect());
        for (const QRect& r : uncovered)
            painter.fillRect(r, palette().window());
    }
    // A picture is in the format of the window's own backing store on the
    // desktops this runs on (32-bit RGB), so the copy converts nothing.
    painter.drawImage(area.topLeft(), picture_, area);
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

// The pixel under the pointer, also where positions come with fractions.
QPoint pixelOf(const QMouseEvent* event) {
    return QPoint(qFloor(event->position().x()), qFloor(event->position().y()));
}

} // namespace

void TImage::mousePressEvent(QMouseEvent* event) {
    const QPoint p = pixelOf(event);
    if (OnMouseDown)
        TApplication::Guard([&] {
            OnMouseDown(this, buttonOf(event->button()), event->modifiers(), p.x(), p.y());
        });
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = pixelOf(event);
    if (OnMouseMove)
        TApplication::Guard([&] { OnMouseMove(this, event->modifiers(), p.x(), p.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = pixelOf(event);
    if (OnMouseUp)
        TApplication::Guard(
            [&] { OnMouseUp(this, buttonOf(event->button()), event->modifiers(), p.x(), p.y()); });
}
