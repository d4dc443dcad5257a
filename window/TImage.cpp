#include "window/TImage.h"

#include "window/TApplication.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QtMath>
#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Stamps are kept for ellipses up to this size; larger ones are few on screen.
constexpr int largestStamp = 128;

// The covered columns of each row of an ellipse, relative to its rectangle.
struct Stamp {
    std::vector<std::pair<int, int>> rows; // [first, last] per row; first > last if empty
};

// The ellipse in the box of width x height at (left, top), its pixels kept to
// the box and clipped to the picture.
void painterEllipseOn(QPainter& painter, const QRect& picture, QColor pen, QColor brush,
                      int64_t left, int64_t top, int64_t width, int64_t height) {
    const int64_t x0 = std::max<int64_t>(left, picture.left());
    const int64_t y0 = std::max<int64_t>(top, picture.top());
    const int64_t x1 = std::min<int64_t>(left + width - 1, picture.right());
    const int64_t y1 = std::min<int64_t>(top + height - 1, picture.bottom());
    if (x0 > x1 || y0 > y1)
        return;
    const QRect visible{QPoint(int(x0), int(y0)), QPoint(int(x1), int(y1))};
    painter.save();
    painter.setClipRect(visible);
    if (width == 1 || height == 1) {
        // A box one pixel thin has no inside, and Qt would leave it empty.
        painter.fillRect(visible, pen);
    } else {
        painter.setPen(QPen(pen, 0, Qt::SolidLine));
        painter.setBrush(QBrush(brush, Qt::SolidPattern));
        painter.drawEllipse(QRectF(double(left), double(top), double(width - 1), double(height - 1)));
    }
    painter.restore();
}

const Stamp& stampFor(int width, int height) {
    static std::unordered_map<int, Stamp> cache;
    const int key = width * (largestStamp + 1) + height;
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    constexpr int margin = 2;
    QImage raster(width + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    if (raster.isNull())
        throw std::bad_alloc();
    raster.fill(Qt::white);
    {
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painterEllipseOn(painter, raster.rect(), Qt::black, Qt::black, margin, margin, width,
                         height);
    }
    Stamp stamp;
    stamp.rows.reserve(height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(raster.constScanLine(y + margin));
        int first = width, last = -1;
        for (int x = 0; x < width; ++x) {
            if (qRed(line[x + margin]) == 0) {
                first = std::min(first, x);
                last = x;
            }
        }
        // Qt's ellipse rows are convex spans: no gaps to keep.
        stamp.rows.emplace_back(first, last);
    }
    return cache.emplace(key, std::move(stamp)).first->second;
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

void TBitmap::reallocate() { image_ = blankPicture(width_, height_); }

TCanvas::TCanvas(QImage* picture) : picture_(picture) {
    if (!picture_->isNull())
        picture_->bits(); // detach now: stamps and the painter share one buffer
}

TCanvas::~TCanvas() = default;

QPainter& TCanvas::painter() {
    if (!painter_) {
        painter_.emplace(picture_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    return *painter_;
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    if (picture_->isNull() || right <= left || bottom <= top)
        return;
    if (left <= 0 && top <= 0 && right >= picture_->width() && bottom >= picture_->height() &&
        !painter_)
        picture_->fill(brush_);
    else
        painter().fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), brush_);
}

void TCanvas::Point(int x, int y) {
    if (x < 0 || y < 0 || x >= picture_->width() || y >= picture_->height())
        return;
    reinterpret_cast<QRgb*>(picture_->scanLine(y))[x] = pen_.rgb();
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (picture_->isNull())
        return;
    // 64-bit extents: corners may sit at the ends of the 32-bit range.
    const int64_t width = std::max<int64_t>(int64_t(right) - left, 1);
    const int64_t height = std::max<int64_t>(int64_t(bottom) - top, 1);
    if (int64_t(left) >= picture_->width() || int64_t(top) >= picture_->height() ||
        left + width <= 0 || top + height <= 0)
        return; // wholly outside: the clip would leave nothing
    if (width <= largestStamp && height <= largestStamp && pen_ == brush_)
        stamp(left, top, int(width), int(height));
    else
        PainterEllipse(left, top, right, bottom);
}

void TCanvas::PainterEllipse(int left, int top, int right, int bottom) {
    if (picture_->isNull())
        return;
    // 64-bit extents: corners may sit at the ends of the 32-bit range.
    const int64_t width = std::max<int64_t>(int64_t(right) - left, 1);
    const int64_t height = std::max<int64_t>(int64_t(bottom) - top, 1);
    painterEllipseOn(painter(), picture_->rect(), pen_, brush_, left, top, width, height);
}

void TCanvas::stamp(int left, int top, int width, int height) {
    const Stamp& shape = stampFor(width, height);
    const QRgb colour = pen_.rgb();
    const int pictureWidth = picture_->width();
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(height, picture_->height() - top);
    for (int row = firstRow; row < lastRow; ++row) {
        const auto [first, last] = shape.rows[row];
        const int x0 = std::max(left + first, 0);
        const int x1 = std::min(left + last, pictureWidth - 1);
        if (x0 > x1)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(picture_->scanLine(top + row));
        std::fill(line + x0, line + x1 + 1, colour);
    }
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // moves without a press reach the handler, which ignores them
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const TBitmap& bitmap) { picture_ = bitmap.Image(); }

TCanvas TImage::Canvas() {
    if (picture_.isNull())
        picture_ = blankPicture(width(), height());
    return TCanvas(&picture_);
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.drawImage(0, 0, picture_);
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
        TApplication::Guard(
            [&] { OnMouseDown(this, buttonOf(event->button()), event->modifiers(), p.x(), p.y()); });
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
