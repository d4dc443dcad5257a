#include "window/TImage.h"

#include "window/TApplication.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

QImage blankPicture(int width, int height) {
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(Qt::white);
    return image;
}

} // namespace

void TBitmap::SetWidth(int width) {
    width_ = std::max(width, 0);
    reallocate();
}

void TBitmap::SetHeight(int height) {
    height_ = std::max(height, 0);
    reallocate();
}

void TBitmap::reallocate() {
    image_ = blankPicture(width_, height_);
}

TCanvas::TCanvas(QImage* picture) : picture_(picture) {}

void TCanvas::span(int y, int64_t first, int64_t last, QRgb colour) {
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, picture_->width() - 1);
    if (first > last || y < 0 || y >= picture_->height())
        return;
    QRgb* line = reinterpret_cast<QRgb*>(picture_->scanLine(y));
    std::fill(line + first, line + last + 1, colour);
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, picture_->height());
    for (int y = y0; y < y1; ++y)
        span(y, left, int64_t(right) - 1, brush_.rgb());
}

void TCanvas::Point(int x, int y) {
    if (x < 0 || y < 0 || x >= picture_->width() || y >= picture_->height())
        return;
    reinterpret_cast<QRgb*>(picture_->scanLine(y))[x] = pen_.rgb();
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    // 64-bit and real arithmetic: corners may sit at the ends of the 32-bit
    // range. A rectangle of no width or height still gets one pixel.
    const int64_t width = std::max<int64_t>(int64_t(right) - left, 1);
    const int64_t height = std::max<int64_t>(int64_t(bottom) - top, 1);
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t lastRow = std::min<int64_t>(top + height, picture_->height()) - 1;
    if (firstRow > lastRow || left >= picture_->width() || left + width <= 0)
        return;
    const double a = width * 0.5, b = height * 0.5;
    const double cx = left + a, cy = top + b;
    // A pixel is inside when its centre lies within the ellipse's widest
    // extent across the pixel's row, so the middle rows reach the box's sides;
    // every row keeps at least the pixels under the centre line.
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        const double dy = (std::clamp(cy, double(y), double(y + 1)) - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        int64_t first = int64_t(std::ceil(cx - half - 0.5));
        int64_t last = int64_t(std::floor(cx + half - 0.5));
        first = std::max(first, int64_t(left));
        last = std::min(last, left + width - 1);
        if (first > last) {
            // The pixel or two under the vertical centre line.
            first = int64_t(std::floor(cx - 0.5));
            last = int64_t(std::ceil(cx - 0.5));
        }
        span(int(y), first, last, brush_.rgb());
        if (pen_ != brush_) {
            if (y == top || y == top + height - 1) {
                span(int(y), first, last, pen_.rgb());
            } else {
                span(int(y), first, first, pen_.rgb());
                span(int(y), last, last, pen_.rgb());
            }
        }
    }
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // moves without a press reach the handler, which ignores them
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const TBitmap& bitmap) {
    picture_ = bitmap.Image();
}

TCanvas TImage::Canvas() {
    if (picture_.isNull())
        picture_ = blankPicture(width(), height());
    return TCanvas(&picture_);
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only what the picture does not cover needs the background.
    const QRegion uncovered = QRegion(event->rect()) - QRegion(picture_.rect());
    for (const QRect& r : uncovered)
        painter.fillRect(r, palette().window());
    painter.drawImage(event->rect(), picture_, event->rect());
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

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ClientChild)
        ClientChild->setGeometry(rect());
    if (OnResize)
        TApplication::Guard([this] { OnResize(this); });
}
