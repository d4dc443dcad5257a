// The canvas's short cuts against the plain rules they stand for: ellipse
// rows kept per shape against rows worked out one by one, and a white fill of
// only what was drawn on against a fill of everything.
#include "geometry/tests/PlainCanvas.h"
#include "platform/TImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

QImage white(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A picture as the plain canvas's pixels.
QImage imageOf(const PlainCanvas& canvas) {
    QImage image(canvas.width, canvas.height, QImage::Format_RGB32);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            image.setPixel(x, y, canvas.at(x, y));
    return image;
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
        for (int h : {1, 2, 3, 5, 10, 11, 33, 64, 512, 513}) {
            QImage got = white(100, 90);
            PlainCanvas want(100, 90);
            {
                TCanvas canvas(&got);
                canvas.SetPen(Qt::black);
                canvas.SetBrush(Qt::black);
                for (int x : places)
                    for (int y : places)
                        canvas.Ellipse(x, y, x + w, y + h);
            }
            for (int x : places)
                for (int y : places)
                    want.Ellipse(x, y, x + w, y + h);
            ASSERT_EQ(got, imageOf(want)) << w << "x" << h;
        }
    }
}

struct Op {
    enum Kind {
        kFillWhite,
        kFillBlack,
        kFillGrey,
        kEllipse,
        kRing, // black outline, white inside
        kPoint,
        kWhitePoint,
        kPoints,     // ten in a run, a + i c, b + i d
        kWhitePoints // the same in white
    } kind;
    int a, b, c = 0, d = 0;
};

void apply(TCanvas& canvas, const Op& op) {
    const QColor white(255, 255, 255), grey(128, 128, 128), black(Qt::black);
    const bool whitePen = op.kind == Op::kWhitePoint || op.kind == Op::kWhitePoints;
    canvas.SetPen(whitePen ? white : black);
    canvas.SetBrush(op.kind == Op::kFillWhite || op.kind == Op::kRing ? white
                    : op.kind == Op::kFillGrey                        ? grey
                                                                      : black);
    switch (op.kind) {
    case Op::kFillWhite:
    case Op::kFillBlack:
    case Op::kFillGrey:
        canvas.FillRect(op.a, op.b, op.c, op.d);
        break;
    case Op::kEllipse:
    case Op::kRing:
        canvas.Ellipse(op.a, op.b, op.c, op.d);
        break;
    case Op::kPoint:
    case Op::kWhitePoint:
        canvas.Point(op.a, op.b);
        break;
    case Op::kPoints:
    case Op::kWhitePoints:
        canvas.Points([&](auto& points) {
            for (int i = 0; i < 10; ++i)
                points.Point(op.a + i * op.c, op.b + i * op.d);
        });
        break;
    }
}

QRect nonWhite(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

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
    TPictureMarks marks;
    for (std::size_t i = 0; i < redraws.size(); ++i) {
        const QImage before = kept;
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
        EXPECT_TRUE(marks.drawn.contains(nonWhite(kept)) || nonWhite(kept).isEmpty())
            << "redraw " << i;
        EXPECT_TRUE(marks.changed.contains(differing(before, kept)) ||
                    differing(before, kept).isEmpty())
            << "redraw " << i;
    }
}

// Redraws as the window makes them, a white fill of the whole picture and
// then black cells, go into the plane of bits and reach the picture only
// where they differ from the last; anything else on the way is drawn pixel
// by pixel. Either way the picture is the plain canvas's, and a repaint of
// what the marks say changed shows all of it: for redraws that stay on the
// plane, exactly the rows that changed and their groups of eight pixels.
TEST(Drawing, RedrawsOnThePlaneDrawAsPixelByPixelAndChangeOnlyWhatDiffers) {
    const int w = 150, h = 90;
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(-20, w + 20), y(-20, h + 20), size(1, 30), step(-3, 3);
    std::uniform_int_distribution<int> kind(0, 99);
    QImage kept = white(w, h), plain = white(w, h);
    TPictureMarks marks;
    for (int redraw = 0; redraw < 300; ++redraw) {
        std::vector<Op> ops;
        // Mostly the window's own redraw; now and then one that begins
        // elsewhere, so the plane starts from a picture it does not know.
        const int start = kind(rng);
        if (start < 85)
            ops.push_back({Op::kFillWhite, 0, 0, w, h});
        else if (start < 90)
            ops.push_back({Op::kFillWhite, -5, -5, w + 5, h + 5});
        else if (start < 95)
            ops.push_back({Op::kFillWhite, 10, 10, w - 10, h - 10});
        else if (start < 97)
            ops.push_back({Op::kFillBlack, 0, 0, w, h});
        else if (start < 99)
            ops.push_back({Op::kFillGrey, 0, 0, w, h});
        bool onPlaneOnly = start < 90;
        // Now and then a redraw that is the same as the last, or empty.
        const int cells = redraw % 7 == 0 ? 0 : 1 + kind(rng) % 40;
        for (int i = 0; i < cells; ++i) {
            const int k = kind(rng), left = x(rng), top = y(rng);
            const int right = left + size(rng), bottom = top + size(rng);
            if (k < 45)
                ops.push_back({Op::kEllipse, left, top, right, bottom});
            else if (k < 50)
                ops.push_back({Op::kEllipse, left, top, left + 70 + size(rng), bottom + 40});
            else if (k < 55)
                ops.push_back({Op::kEllipse, left, top, left + 600, top + 520}); // no kept shape
            else if (k < 60)
                ops.push_back({Op::kRing, left, top, right, bottom});
            else if (k < 75)
                ops.push_back({Op::kPoint, left, top});
            else if (k < 80)
                ops.push_back({Op::kWhitePoint, left, top});
            else if (k < 88)
                ops.push_back({Op::kPoints, left, top, step(rng), step(rng)});
            else if (k < 90)
                ops.push_back({Op::kWhitePoints, left, top, step(rng), step(rng)});
            else if (k < 94)
                ops.push_back({Op::kFillBlack, left, top, right, bottom});
            else if (k < 97)
                ops.push_back({Op::kFillWhite, left, top, right, bottom});
            else if (k < 98)
                ops.push_back({Op::kFillWhite, 0, 0, w, h}); // the plane begins again
            else {
                ops.push_back({Op::kFillGrey, left, top, right, bottom});
                onPlaneOnly = false;
            }
        }
        if (redraw % 7 == 1 && redraw > 1)
            ops = {{Op::kFillWhite, 0, 0, w, h}}; // empties the picture
        const QImage before = kept;
        const bool known = marks.shownValid;
        marks.changed = QRect();
        {
            TCanvas canvas(&kept, &marks);
            for (const Op& op : ops)
                apply(canvas, op);
        }
        {
            TCanvas canvas(&plain);
            for (const Op& op : ops)
                apply(canvas, op);
        }
        ASSERT_EQ(kept, plain) << "redraw " << redraw;
        const QRect changed = differing(before, kept);
        ASSERT_TRUE(marks.drawn.contains(nonWhite(kept)) || nonWhite(kept).isEmpty())
            << "redraw " << redraw;
        ASSERT_TRUE(marks.changed.contains(changed) || changed.isEmpty()) << "redraw " << redraw;
        if (onPlaneOnly && known) {
            const QRect groups =
                changed.isEmpty()
                    ? QRect()
                    : QRect(QPoint(changed.left() / 8 * 8, changed.top()),
                            QPoint(std::min(changed.right() / 8 * 8 + 7, w - 1), changed.bottom()));
            ASSERT_EQ(marks.changed, groups) << "redraw " << redraw;
        }
    }
}

// A redraw that an exception leaves halfway, on the plane, never reaches the
// picture: it keeps the last redraw made whole, its marks say so still, and
// the next redraw, drawn against them, comes out as the plain canvas's.
TEST(Drawing, RedrawLeftByAnExceptionLeavesThePictureAsItWas) {
    const std::vector<Op> first = {{Op::kFillWhite, 0, 0, 60, 40}, {Op::kEllipse, 10, 10, 20, 20}};
    const std::vector<Op> halfway = {{Op::kFillWhite, 0, 0, 60, 40}, {Op::kEllipse, 30, 5, 40, 15}};
    const std::vector<Op> next = {{Op::kFillWhite, 0, 0, 60, 40}, {Op::kPoint, 50, 30}};
    QImage kept = white(60, 40);
    TPictureMarks marks;
    auto redraw = [&](const std::vector<Op>& ops) {
        TCanvas canvas(&kept, &marks);
        for (const Op& op : ops)
            apply(canvas, op);
    };
    redraw(first);
    const QImage made = kept.copy();
    EXPECT_THROW(
        {
            TCanvas canvas(&kept, &marks);
            for (const Op& op : halfway)
                apply(canvas, op);
            throw std::runtime_error("the redraw stops");
        },
        std::runtime_error);
    EXPECT_EQ(kept, made);
    redraw(next);
    QImage plain = white(60, 40);
    {
        TCanvas canvas(&plain);
        for (const Op& op : next)
            apply(canvas, op);
    }
    EXPECT_EQ(kept, plain);
}

} // namespace
