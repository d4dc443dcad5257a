// The drawing's short cuts against the plain rules they stand for: cells
// passed over by column and row against every cell through the view, ellipse
// rows kept per shape against rows worked out one by one, and a white fill of
// only what was drawn on against a fill of everything.
#include "geometry/Vector2.h"
#include "window/CellRaster.h"
#include "window/TImage.h"
#include "window/Trunc.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr QRgb kBlack = 0xFF000000u;

// RGB32 has no transparency, so a pixel reads back with alpha 255 and can be compared with qRgb
// values directly.
QImage white(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The ellipse rule, row by row, each row worked out where the ellipse lies.
void referenceEllipse(QImage& picture, int left, int top, int right, int bottom) {
    // A box of no or negative width or height counts as one pixel. The widening to 64 bits comes
    // before the subtraction, which could otherwise overflow.
    const int64_t width = std::max<int64_t>(int64_t(right) - left, 1);
    const int64_t height = std::max<int64_t>(int64_t(bottom) - top, 1);
    const int64_t firstRow = std::max<int64_t>(top, 0);
    // The box's bottom edge is exclusive, while lastRow is the last row drawn, hence the 1 taken
    // off after clipping.
    const int64_t lastRow = std::min<int64_t>(top + height, picture.height()) - 1;
    if (firstRow > lastRow || left >= picture.width() || left + width <= 0)
        return;
    const double a = width * 0.5, b = height * 0.5;
    const double cx = left + a, cy = top + b;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        // The centre clamped to the row's span from y to y + 1 is the place in the row where the
        // ellipse is widest. For a 10 by 10 box at 0, row 0 gives dy = (1 - 5) / 5 = -0.8 and half
        // = 5 * 0.6 = 3.
        const double dy = (std::clamp(cy, double(y), double(y + 1)) - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        // A pixel belongs to the row when its centre, x + 0.5, lies within half of cx. With cx = 5
        // and half = 3, that is from ceil(1.5) = 2 to floor(7.5) = 7.
        int64_t first = std::max(int64_t(std::ceil(cx - half - 0.5)), int64_t(left));
        int64_t last = std::min(int64_t(std::floor(cx + half - 0.5)), left + width - 1);
        // Near the tip of a narrow ellipse no pixel centre may fall inside; the row then takes the
        // pixels beside the centre line, so the shape has no gaps. A width of 2 at left 0 has cx =
        // 1 and takes columns 0 and 1; an odd width takes its one middle column.
        if (first > last) {
            first = int64_t(std::floor(cx - 0.5));
            last = int64_t(std::ceil(cx - 0.5));
        }
        // Clipping to the picture has to follow the fallback above: done before it, a row wholly
        // off the picture would look like one with no pixel centre inside.
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last, picture.width() - 1);
        for (int64_t x = first; x <= last; ++x)
            picture.setPixel(int(x), int(y), kBlack);
    }
}

TEST(Drawing, EllipsesKeptByShapeMatchTheRowByRowRule) {
    std::vector<int> sizes;
    for (int s = 1; s <= 40; ++s)
        sizes.push_back(s);
    for (int s : {47, 64, 100, 255, 511, 512, 513, 700})
        sizes.push_back(s);
    // Inside, astride each edge, and off the picture.
    const int places[] = {-720, -30, -3, 0, 7, 55, 97, 120, 400};
    for (int w : sizes) {
        // One size at a time is drawn at all 81 pairs of places, so a row kept from one ellipse is
        // used again where the picture's edges cut the same shape differently.
        for (int h : {1, 2, 3, 5, 10, 11, 33, 64, 512, 513}) {
            QImage got = white(100, 90), want = white(100, 90);
            {
                // The inner scope ends the canvas before its picture is compared.
                TCanvas canvas(&got);
                canvas.SetPen(Qt::black);
                canvas.SetBrush(Qt::black);
                for (int x : places)
                    for (int y : places)
                        canvas.Ellipse(x, y, x + w, y + h);
            }
            for (int x : places)
                for (int y : places)
                    referenceEllipse(want, x, y, x + w, y + h);
            ASSERT_EQ(got, want) << w << "x" << h;
        }
    }
}

// For an ellipse a, b, c and d are the left, top, right and bottom of its box. A point uses a and
// b alone and leaves the other two at 0.
struct Op {
    enum Kind { kFillWhite, kFillBlack, kEllipse, kPoint } kind;
    int a, b, c = 0, d = 0;
};

// Pen and brush are set afresh for each operation, so that none depends on the one before it.
void apply(TCanvas& canvas, const Op& op) {
    canvas.SetPen(Qt::black);
    canvas.SetBrush(op.kind == Op::kFillWhite ? QColor(255, 255, 255) : QColor(Qt::black));
    switch (op.kind) {
    case Op::kFillWhite:
    case Op::kFillBlack:
        canvas.FillRect(op.a, op.b, op.c, op.d);
        break;
    case Op::kEllipse:
        canvas.Ellipse(op.a, op.b, op.c, op.d);
        break;
    case Op::kPoint:
        canvas.Point(op.a, op.b);
        break;
    }
}

// The smallest rectangle around the pixels that are not white. An all-white picture gives the null
// rectangle, as uniting a null QRect with another yields the other.
QRect nonWhite(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The smallest rectangle around the pixels in which the two pictures differ, null when they are
// equal. It walks a's size, so b must be at least as large.
QRect differing(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each redraw is one canvas: the canvas that keeps account must leave the
// same picture as the one that does not, say where it may be other than
// white, and say where it changed it.
TEST(Drawing, CanvasThatKeepsAccountDrawsAsOneThatDoesNot) {
    // The order matters: each redraw starts from the picture and the marks that the ones before it
    // left, so a white fill has to clear what an earlier redraw drew.
    const std::vector<std::vector<Op>> redraws = {
        {{Op::kFillWhite, 0, 0, 60, 40}, {Op::kEllipse, 10, 10, 20, 20}, {Op::kPoint, 50, 5}},
        {{Op::kFillWhite, 0, 0, 60, 40}, {Op::kPoint, 1, 1}},
        {{Op::kFillWhite, 0, 0, 60, 40}},
        {{Op::kEllipse, -5, -5, 100, 100}},
        {{Op::kFillWhite, 0, 0, 30, 40}, {Op::kPoint, 40, 39}},
        {{Op::kFillWhite, 20, 10, 50, 30}},
        {{Op::kFillBlack, 5, 5, 8, 8}, {Op::kFillWhite, -100, -100, 100, 100}},
        {{Op::kFillWhite, 0, 0, 60, 40}, {Op::kEllipse, 55, 35, 70, 50}},
        {{Op::kFillWhite, 0, 0, 60, 40}},
    };
    QImage kept = white(60, 40), plain = white(60, 40);
    // Both marks start empty, which is true of a picture that starts white.
    TPictureMarks marks{QRect(), QRect()};
    for (std::size_t i = 0; i < redraws.size(); ++i) {
        const QImage before = kept;
        // Only the changed mark starts over with each redraw; the drawn mark carries on, because
        // it describes the whole picture as it stands.
        marks.changed = QRect();
        {
            TCanvas canvas(&kept, &marks);
            for (const Op& op : redraws[i])
                apply(canvas, op);
        }
        {
            TCanvas canvas(&plain);
            for (const Op& op : redraws[i])
                apply(canvas, op);
        }
        ASSERT_EQ(kept, plain) << "redraw " << i;
        // The mark may be larger than needed but not smaller. The second half is for an all-white
        // picture, since QRect::contains is false for a null rectangle.
        EXPECT_TRUE(marks.drawn.contains(nonWhite(kept)) || nonWhite(kept).isEmpty())
            << "redraw " << i;
        EXPECT_TRUE(marks.changed.contains(differing(before, kept)) ||
                    differing(before, kept).isEmpty())
            << "redraw " << i;
    }
}

// Every cell through the view, as the drawing routine's plain form does.
void drawCellByCell(QImage& picture, const Affine2_t& view, const std::vector<QPoint>& cells,
                    bool ellipses) {
    TCanvas canvas(&picture);
    canvas.SetPen(Qt::black);
    canvas.SetBrush(Qt::black);
    // These are half a cell's size in pixels, which holds only for a view without rotation. Each
    // side of the box is truncated by itself: a centre of 214 with view.xx of 2.5 gives 212.75 and
    // 215.25, so sides at 212 and 215.
    const double halfWidth = view.xx * 0.5, halfHeight = view.yy * 0.5;
    for (QPoint c : cells) {
        Vector2_t p;
        Vector2_set(&p, c.x(), c.y());
        Vector2_apply(&p, view);
        if (ellipses)
            canvas.Ellipse(Trunc(p.x - halfWidth), Trunc(p.y - halfHeight), Trunc(p.x + halfWidth),
                           Trunc(p.y + halfHeight));
        else
            canvas.Point(Trunc(p.x), Trunc(p.y));
    }
}

TEST(Drawing, CellsPassedOverByColumnAndRowDrawAsEveryCellThroughTheView) {
    struct Case {
        double scale, offsetX, offsetY;
    };
    // The scales lie on both sides of 1, at 0 and below 0, and some offsets and scales push cells
    // past the 32-bit range, where Trunc saturates.
    const Case views[] = {
        {10, 0, 0},
        {10, -3.5, 7.25},
        {2.5, 0, 0},
        {1, 0, 0},
        {1.0000001, 0, 0},
        {0.3, 0, 0},
        {0.5, 100, -100},
        {0, 0, 0},
        {-1, 0, 0},
        {-2.5, 3, 3},
        {1e-7, 0, 0},
        {3e-9, 1e9, -1e9},
        {7, -2147483000.0, 2147483000.0},
        {1e9, 0.3, -0.2},
        {1e300, 0, 0},
        {0.2, -2147483648.0, 0},
    };
    // The fixed seed repeats the same cells on each run with one standard library. The
    // distributions share the generator, so a draw added in between changes the cells after it.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> near(-300, 300);
    std::uniform_int_distribution<int32_t> anywhere(kMin, kMax);
    std::vector<QPoint> cells;
    for (int i = 0; i < 3000; ++i)
        cells.emplace_back(near(rng), near(rng));
    for (int i = 0; i < 300; ++i)
        cells.emplace_back(anywhere(rng), near(rng));
    // The ends of the integer range and their neighbours, where stepping to the next column would
    // overflow.
    for (int32_t v : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax})
        for (int32_t w : {kMin, 0, kMax})
            cells.emplace_back(v, w);
    for (const Case& v : views) {
        for (QSize size : {QSize(428, 428), QSize(427, 300), QSize(1, 1), QSize(0, 10)}) {
            Affine2_t view;
            Vector2_t offset;
            Vector2_set(&offset, v.offsetX, v.offsetY);
            Affine2_setView(&view, size.width(), size.height(), v.scale, offset);
            Vector2_t s;
            Vector2_set(&s, 1.0, 1.0);
            Vector2_applyLinear(&s, view);
            // The image of (1, 1) is a cell's size in pixels. It must exceed 1 both ways for
            // ellipses; a cell of exactly one pixel is a point, by the same test as in
            // CellUnderPointer.
            const bool ellipses = s.x > 1.0 && s.y > 1.0;
            QImage want = white(std::max(size.width(), 1), size.height());
            // A picture without columns is a null image for both ways of drawing.
            if (size.width() == 0)
                want = QImage();
            // The copy has to be made while want is still blank; QImage detaches the two when one
            // of them is drawn on.
            QImage got = want;
            drawCellByCell(want, view, cells, ellipses);
            CellRaster raster(view, size.width(), size.height(), ellipses);
            // Even a scale of 0, a negative one or 1e300 must be usable: being finite and
            // unrotated is enough.
            ASSERT_TRUE(raster.usable());
            {
                TCanvas canvas(&got);
                canvas.SetPen(Qt::black);
                canvas.SetBrush(Qt::black);
                // One raster serves all the cells of a view, in the same order as the reference,
                // so whatever it keeps from one cell must still hold for the next, however far
                // away.
                for (QPoint c : cells) {
                    if (ellipses)
                        raster.drawEllipse(c.x(), c.y(), canvas);
                    else
                        raster.drawPoint(c.x(), c.y(), canvas);
                }
            }
            ASSERT_EQ(got, want) << "scale " << v.scale << " offset " << v.offsetX << ", "
                                 << v.offsetY << " picture " << size.width() << "x"
                                 << size.height();
        }
    }
}

TEST(Drawing, ViewsThatRotateOrAreNotFiniteAreLeftToTheCellByCellDrawing) {
    struct Case {
        const char* name;
        Affine2_t view;
    };
    // Each view changes a single field of a default Affine2_t, so that field alone must make the
    // raster unusable: an off-diagonal term, an infinite offset or a NaN scale.
    Affine2_t rotated;
    rotated.xy = 1;
    Affine2_t infinite;
    infinite.xt = std::numeric_limits<double>::infinity();
    Affine2_t notANumber;
    notANumber.yy = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c :
         {Case{"rotated", rotated}, Case{"infinite", infinite}, Case{"not a number", notANumber}})
        EXPECT_FALSE(CellRaster(c.view, 10, 10, false).usable()) << c.name;
}

} // namespace
