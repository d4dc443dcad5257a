// The canvas's short cuts against the plain rules they stand for: ellipse
// rows kept per shape against rows worked out one by one, and a white fill of
// only what was drawn on against a fill of everything.
#include "geometry/tests/PlainCanvas.h"
#include "platform/TImage.h"

#include <gtest/gtest.h>

#include <QImage>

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
    enum Kind { kFillWhite, kFillBlack, kEllipse, kPoint } kind;
    int a, b, c = 0, d = 0;
};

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
    TPictureMarks marks{QRect(), QRect()};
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

} // namespace
