// The canvas that draws into a picture, with its ellipse rasteriser and the
// rasteriser's cache of shapes.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TMonoPlane.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

// Draws into an image with the operations the drawing routine uses, straight
// into its pixels or, on an image's picture cleared whole to white while the
// pen and brush stay black or white, into a plane of bits that goes into
// the picture when the canvas ends (or another colour is drawn). The
// ellipse covers only pixels of left..right-1, top..bottom-1, so cells at
// whole-number scales touch without overlapping, and never less than one
// pixel, so no live cell is invisible.
//
// Drawing never fails for want of memory: a shape the cache cannot keep is
// drawn row by row instead. And a canvas that ends while an exception leaves
// its caller's drawing, with a plane being drawn, drops the plane: the
// picture keeps the last one made whole rather than showing half of one.
class TCanvas {
    // A box of pixels, inclusive, kept as plain numbers while drawing: 64-bit
    // ones, which no store of a pixel can be taken to change, so that the
    // compiler keeps them in registers across a run of points.
    struct Box {
        int64_t x0 = 1, y0 = 1, x1 = 0, y1 = 0; // empty
        bool empty() const { return x0 > x1 || y0 > y1; }
        void add(int64_t ax0, int64_t ay0, int64_t ax1, int64_t ay1) {
            if (empty()) {
                *this = {ax0, ay0, ax1, ay1};
                return;
            }
            x0 = std::min(x0, ax0);
            y0 = std::min(y0, ay0);
            x1 = std::max(x1, ax1);
            y1 = std::max(y1, ay1);
        }
    };

  public:
    // With marks, keeps them up to date as it draws.
    explicit TCanvas(QImage* picture, TPictureMarks* marks = nullptr);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void SetBrush(QColor colour) { brush_ = colour.rgb(); }
    void SetPen(QColor colour) { pen_ = colour.rgb(); }
    // Fills left..right-1, top..bottom-1 with the brush.
    void FillRect(int left, int top, int right, int bottom);
    // Filled with the brush, outlined with the pen.
    void Ellipse(int left, int top, int right, int bottom);
    // Sets one pixel in the pen colour.
    void Point(int x, int y);

    // Many points in the pen, for a caller with many: calls draw(points)
    // once, with points.Point(x, y) doing what Point(x, y) does but made for
    // the canvas's present state, so that the caller's loop holds what it
    // needs in registers and tests of each point only whether it lies on
    // the picture.
    template <class Draw> void Points(Draw&& draw) {
        if (onPlane(pen_, pen_)) {
            if (pen_ == kBlack) {
                PlanePoints<true> points(*plane_);
                draw(points);
            } else {
                PlanePoints<false> points(*plane_);
                draw(points);
            }
            return;
        }
        PixelPoints points(*this);
        draw(points);
    }

  private:
    template <bool black> class PlanePoints {
      public:
        explicit PlanePoints(TMonoPlane& plane)
            : words_(plane.Row(0)), wordsPerRow_(std::size_t(plane.WordsPerRow())),
              width_(unsigned(plane.Width())), height_(unsigned(plane.Height())) {}
        void Point(int x, int y) {
            if (static_cast<unsigned>(x) < width_ && static_cast<unsigned>(y) < height_)
                TMonoPlane::Dot<black>(words_ + std::size_t(y) * wordsPerRow_, x);
        }

      private:
        uint64_t* words_;
        std::size_t wordsPerRow_;
        unsigned width_, height_;
    };

    // Keeps where its points went and tells the canvas when it ends.
    class PixelPoints {
      public:
        explicit PixelPoints(TCanvas& canvas)
            : canvas_(canvas), width_(unsigned(canvas.width_)), height_(unsigned(canvas.height_)) {}
        ~PixelPoints() {
            if (!box_.empty())
                canvas_.note(box_.x0, box_.y0, box_.x1, box_.y1, canvas_.pen_);
        }
        PixelPoints(const PixelPoints&) = delete;
        PixelPoints& operator=(const PixelPoints&) = delete;
        void Point(int x, int y) {
            if (static_cast<unsigned>(x) >= width_ || static_cast<unsigned>(y) >= height_)
                return;
            canvas_.row(y)[x] = canvas_.pen_;
            box_.add(x, y, x, y);
        }

      private:
        TCanvas& canvas_;
        unsigned width_, height_;
        Box box_;
    };

    // An ellipse's rows, relative to its top left, for a width and height;
    // kept while they are the same wherever the ellipse lies (see Ellipse).
    struct Shape {
        int width, height;
        bool exact;
        std::vector<std::pair<int, int>> rows; // first and last pixel of each row
        std::vector<uint64_t> runs; // of each row, its pixels as bits, if at most 64 wide
    };

    static constexpr QRgb kWhite = 0xFFFFFFFFu;
    static constexpr QRgb kBlack = 0xFF000000u;
    static bool monochrome(QRgb colour) { return colour == kWhite || colour == kBlack; }

    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }
    void note(int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb colour) {
        changed_.add(x0, y0, x1, y1);
        if (colour != kWhite)
            drawn_.add(x0, y0, x1, y1);
        if (marks_)
            marks_->shownValid = false;
    }
    void span(int y, int64_t first, int64_t last, QRgb colour);
    // The cached shape, or none if there is no memory for it.
    const Shape* shape(int width, int height);
    template <bool black>
    void shapeOnPlane(const Shape& s, int64_t left, int64_t top, int64_t firstRow, int64_t lastRow);
    void ellipseCellByCell(int64_t left, int64_t top, int64_t width, int64_t height);

    // The plane of bits: a fill of the whole picture with white starts one,
    // which then takes every drawing in black or white; drawing in another
    // colour, or the end of the canvas, writes it into the picture.
    bool startPlane();
    // Whether drawing in these colours goes into the plane; if a plane is
    // being drawn but cannot take them, writes it into the picture first.
    bool onPlane(QRgb pen, QRgb brush) {
        if (!plane_)
            return false;
        if (monochrome(pen) && monochrome(brush))
            return true;
        endPlane();
        return false;
    }
    void endPlane();

    TPictureMarks* marks_;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
    QRgb brush_ = kWhite;
    QRgb pen_ = kBlack;
    Box drawn_, changed_;
    // Which stay where they are as more are added; none is allocated until
    // the first, so that a canvas is made without memory.
    std::list<Shape> shapes_;
    const Shape* lastShape_ = nullptr;
    TMonoPlane* plane_ = nullptr;        // the plane being drawn, if any
    const TMonoPlane* before_ = nullptr; // what the picture shows, if known
    bool shapesFailed_ = false;          // once out of memory, no more are tried
    int exceptionsAtStart_;              // in flight when the canvas was made
};
