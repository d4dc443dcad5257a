#include "platform/TCanvas.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <new>

// White is every byte 0xFF, which the C library's memset writes fastest; the
// short spans of a cell are quicker written one by one.
static void fill(QRgb* first, QRgb* end, QRgb colour) {
    if (colour == 0xFFFFFFFFu) {
        std::memset(first, 0xFF, sizeof(QRgb) * size_t(end - first));
        return;
    }
    for (; first != end; ++first)
        *first = colour;
}

TCanvas::TCanvas(QImage* picture, TPictureMarks* marks)
    : marks_(marks), exceptionsAtStart_(std::uncaught_exceptions()) {
    if (picture->isNull())
        return;
    // Once, not per pixel: a shared picture becomes the canvas's own here,
    // or, without the memory for that, stays as it was.
    if (!picture->isDetached()) {
        QImage own = picture->copy();
        if (own.isNull())
            throw std::bad_alloc();
        *picture = std::move(own);
    }
    bits_ = picture->bits();
    stride_ = picture->bytesPerLine();
    width_ = picture->width();
    height_ = picture->height();
    if (marks && !marks->drawn.isEmpty())
        drawn_ = {marks->drawn.left(), marks->drawn.top(), marks->drawn.right(),
                  marks->drawn.bottom()};
}

TCanvas::~TCanvas() {
    // Left by an exception, the plane is half a picture: the picture keeps
    // what it shows, and the marks say so still.
    if (plane_ && std::uncaught_exceptions() > exceptionsAtStart_)
        plane_ = nullptr;
    if (plane_)
        endPlane();
    if (!marks_)
        return;
    auto rect = [](const Box& b) {
        return b.empty() ? QRect()
                         : QRect(QPoint(int(b.x0), int(b.y0)), QPoint(int(b.x1), int(b.y1)));
    };
    marks_->drawn = rect(drawn_);
    marks_->changed |= rect(changed_);
}

bool TCanvas::startPlane() {
    if (plane_) {
        plane_->Reset(width_, height_); // the same size again: nothing to allocate
        return true;
    }
    // Without the memory the picture is drawn pixel by pixel.
    try {
        marks_->next.Reset(width_, height_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const TMonoPlane& shown = marks_->shown;
    before_ = marks_->shownValid && shown.Width() == width_ && shown.Height() == height_ ? &shown
                                                                                         : nullptr;
    plane_ = &marks_->next;
    return true;
}

void TCanvas::endPlane() {
    const TMonoPlane::Box written =
        plane_->Render(before_, reinterpret_cast<uint32_t*>(bits_), stride_);
    if (!written.empty())
        changed_.add(written.x0, written.y0, written.x1, written.y1);
    // The picture is now the plane; where its black lies is not worked out,
    // as only drawing pixel by pixel asks, which a redraw does not do.
    drawn_ = Box{0, 0, width_ - 1, height_ - 1};
    std::swap(marks_->shown, marks_->next);
    marks_->shownValid = true;
    plane_ = nullptr;
    before_ = nullptr;
}

void TCanvas::Point(int x, int y) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
        return;
    if (onPlane(pen_, pen_)) {
        plane_->Span(y, x, x, pen_ == kBlack);
        return;
    }
    row(y)[x] = pen_;
    note(x, y, x, y, pen_);
}

void TCanvas::span(int y, int64_t first, int64_t last, QRgb colour) {
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, width_ - 1);
    if (first > last || y < 0 || y >= height_)
        return;
    if (plane_) {
        plane_->Span(y, int(first), int(last), colour == kBlack);
        return;
    }
    fill(row(y) + first, row(y) + last + 1, colour);
    note(first, y, last, y, colour);
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    int x0 = std::max(left, 0), y0 = std::max(top, 0);
    int x1 = static_cast<int>(std::min<int64_t>(int64_t(right) - 1, width_ - 1));
    int y1 = static_cast<int>(std::min<int64_t>(int64_t(bottom) - 1, height_ - 1));
    if (x0 > x1 || y0 > y1)
        return;
    const bool whole = x0 == 0 && y0 == 0 && x1 == width_ - 1 && y1 == height_ - 1;
    if (marks_ && whole && brush_ == kWhite && startPlane())
        return;
    if (onPlane(brush_, brush_)) {
        for (int y = y0; y <= y1; ++y)
            span(y, x0, x1, brush_);
        return;
    }
    if (marks_ && brush_ == kWhite) {
        // White on white changes nothing: only what was drawn on is cleared.
        const bool coversDrawn = drawn_.empty() || (x0 <= drawn_.x0 && y0 <= drawn_.y0 &&
                                                    x1 >= drawn_.x1 && y1 >= drawn_.y1);
        if (drawn_.empty())
            return;
        x0 = std::max(x0, int(drawn_.x0));
        y0 = std::max(y0, int(drawn_.y0));
        x1 = std::min(x1, int(drawn_.x1));
        y1 = std::min(y1, int(drawn_.y1));
        if (coversDrawn)
            drawn_ = Box{};
        if (x0 > x1 || y0 > y1)
            return;
    }
    for (int y = y0; y <= y1; ++y)
        fill(row(y) + x0, row(y) + x1 + 1, brush_);
    note(x0, y0, x1, y1, brush_);
}

// A pixel is inside when its centre lies within the ellipse's widest extent
// across the pixel's row, so the middle rows reach the box's sides; every row
// keeps at least the pixels under the centre line. Real arithmetic on 64-bit
// corners: corners may sit at the ends of the 32-bit range.
template <class Row>
static void ellipseRows(int64_t left, int64_t top, int64_t width, int64_t height, int64_t firstRow,
                        int64_t lastRow, Row&& row) {
    const double a = width * 0.5, b = height * 0.5;
    const double cx = left + a, cy = top + b;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        const double dy = (std::clamp(cy, double(y), double(y + 1)) - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        int64_t first = int64_t(std::ceil(cx - half - 0.5));
        int64_t last = int64_t(std::floor(cx + half - 0.5));
        first = std::max(first, left);
        last = std::min(last, left + width - 1);
        if (first > last) {
            // The pixel or two under the vertical centre line.
            first = int64_t(std::floor(cx - 0.5));
            last = int64_t(std::ceil(cx - 0.5));
        }
        row(y, first, last, cx, half);
    }
}

// Whether x, a value that ceil or floor rounds, could round the other way
// had it been worked out beside a corner as far out as 2^31 pixels: there
// its rounding error reaches about 1e-6.
static bool nearInteger(double x, bool rounding_up) {
    const double fraction = x - std::floor(x);
    constexpr double kSlack = 4e-6;
    return rounding_up ? fraction > 0 && fraction <= kSlack : fraction >= 1 - kSlack;
}

// The rows of an ellipse depend on where it lies only through the rounding of
// a corner plus a fraction; a shape whose every row keeps clear of that, which
// is all but a handful of widths and heights, is worked out once and moved.
const TCanvas::Shape* TCanvas::shape(int width, int height) {
    // Nearly all the cells of a redraw have one shape.
    if (lastShape_ && lastShape_->width == width && lastShape_->height == height)
        return lastShape_;
    for (const Shape& s : shapes_)
        if (s.width == width && s.height == height)
            return lastShape_ = &s;
    if (shapesFailed_)
        return nullptr;
    try {
        Shape s{width, height, true, {}, {}};
        s.rows.reserve(height);
        ellipseRows(0, 0, width, height, 0, height - 1,
                    [&](int64_t, int64_t first, int64_t last, double cx, double half) {
                        s.rows.emplace_back(int(first), int(last));
                        if (nearInteger(cx - half - 0.5, true) ||
                            nearInteger(cx + half - 0.5, false))
                            s.exact = false;
                    });
        if (width <= 64) {
            s.runs.reserve(s.rows.size());
            for (const auto& [first, last] : s.rows)
                s.runs.push_back((~uint64_t{0} >> (63 - last)) & (~uint64_t{0} << first));
        }
        shapes_.push_back(std::move(s));
    } catch (const std::bad_alloc&) {
        shapesFailed_ = true;
        return nullptr;
    }
    return lastShape_ = &shapes_.back();
}

// The rows of a shape into the plane: the hot loop of a redraw of cells.
template <bool black>
void TCanvas::shapeOnPlane(const Shape& s, int64_t left, int64_t top, int64_t firstRow,
                           int64_t lastRow) {
    uint64_t* const words = plane_->Row(0);
    const std::size_t wordsPerRow = std::size_t(plane_->WordsPerRow());
    if (!s.runs.empty() && left >= 0 && left + s.width <= width_) {
        // Within the picture's width: each row is its run of bits, moved.
        uint64_t* const from = words + (left >> 6);
        const int shift = int(left & 63);
        for (int64_t y = firstRow; y <= lastRow; ++y)
            TMonoPlane::Run<black>(from + std::size_t(y) * wordsPerRow, s.runs[size_t(y - top)],
                                   shift);
        return;
    }
    const int64_t lastColumn = width_ - 1;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        const auto [first, last] = s.rows[size_t(y - top)];
        int64_t from = left + first, to = left + last;
        if (from < 0)
            from = 0;
        if (to > lastColumn)
            to = lastColumn;
        if (from <= to)
            TMonoPlane::Span<black>(words + std::size_t(y) * wordsPerRow, int(from), int(to));
    }
}

void TCanvas::ellipseCellByCell(int64_t left, int64_t top, int64_t width, int64_t height) {
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t lastRow = std::min<int64_t>(top + height, height_) - 1;
    ellipseRows(left, top, width, height, firstRow, lastRow,
                [&](int64_t y, int64_t first, int64_t last, double, double) {
                    span(int(y), first, last, brush_);
                    if (pen_ != brush_) {
                        if (y == top || y == top + height - 1) {
                            span(int(y), first, last, pen_);
                        } else {
                            span(int(y), first, first, pen_);
                            span(int(y), last, last, pen_);
                        }
                    }
                });
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    // A rectangle of no width or height still gets one pixel.
    const int64_t width = std::max<int64_t>(int64_t(right) - left, 1);
    const int64_t height = std::max<int64_t>(int64_t(bottom) - top, 1);
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t lastRow = std::min<int64_t>(top + height, height_) - 1;
    if (firstRow > lastRow || left >= width_ || left + width <= 0)
        return;
    onPlane(pen_, brush_);
    constexpr int64_t kLargestShape = 512;
    if (pen_ == brush_ && width <= kLargestShape && height <= kLargestShape) {
        const Shape* s = shape(int(width), int(height));
        if (s && s->exact && plane_) {
            if (brush_ == kBlack)
                shapeOnPlane<true>(*s, left, top, firstRow, lastRow);
            else
                shapeOnPlane<false>(*s, left, top, firstRow, lastRow);
            return;
        }
        if (s && s->exact) {
            for (int64_t y = firstRow; y <= lastRow; ++y) {
                const auto [first, last] = s->rows[size_t(y - top)];
                span(int(y), left + first, left + last, brush_);
            }
            return;
        }
    }
    ellipseCellByCell(left, top, width, height);
}
