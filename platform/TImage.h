// The drawing image: a widget that owns a picture and shows it at (0, 0), a
// bitmap to hand it, and the canvas that draws into the picture. A picture is
// a copy of the bitmap it was given, so the bitmap may be destroyed after.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TBitmap {
  public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int width);
    void SetHeight(int height);
    const QImage& Image() const { return image_; }

  private:
    void reallocate();
    int width_ = 0;
    int height_ = 0;
    QImage image_;
};

// Where a picture may differ from plain white, and what drawing has changed
// since it was last shown, as boxes of pixels. A white fill then clears only
// what was drawn on, and a repaint copies only what changed: for a world
// that covers a corner of the picture, that is the corner.
struct TPictureMarks {
    QRect drawn;   // outside it the picture is white
    QRect changed; // since the picture was last shown
};

// Draws into an image with the operations the drawing routine uses, straight
// into its pixels: a redraw of a million cells is a million short spans. The
// ellipse covers only pixels of left..right-1, top..bottom-1, so cells at
// whole-number scales touch without overlapping, and never less than one
// pixel, so no live cell is invisible.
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
    void Point(int x, int y) {
        if (set(x, y))
            note(x, y, x, y, pen_);
    }

    // Points drawn in a run, for a caller with many: the run keeps account
    // of where they went in its own variables, which the compiler can hold
    // in registers, and tells the canvas when it ends.
    class PointRun {
      public:
        explicit PointRun(TCanvas& canvas) : canvas_(canvas) {}
        ~PointRun() {
            if (!box_.empty())
                canvas_.note(box_.x0, box_.y0, box_.x1, box_.y1, canvas_.pen_);
        }
        PointRun(const PointRun&) = delete;
        PointRun& operator=(const PointRun&) = delete;
        void Point(int x, int y) {
            if (canvas_.set(x, y))
                box_.add(x, y, x, y);
        }

      private:
        TCanvas& canvas_;
        Box box_;
    };

  private:
    // An ellipse's rows, relative to its top left, for a width and height;
    // kept while they are the same wherever the ellipse lies (see Ellipse).
    struct Shape {
        int width, height;
        bool exact;
        std::vector<std::pair<int, int>> rows; // first and last pixel of each row
    };

    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }
    bool set(int x, int y) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
            return false;
        row(y)[x] = pen_;
        return true;
    }
    void note(int x0, int y0, int x1, int y1, QRgb colour) {
        changed_.add(x0, y0, x1, y1);
        if (colour != kWhite)
            drawn_.add(x0, y0, x1, y1);
    }
    void span(int y, int64_t first, int64_t last, QRgb colour);
    const Shape& shape(int width, int height);
    void ellipseCellByCell(int64_t left, int64_t top, int64_t width, int64_t height);

    static constexpr QRgb kWhite = 0xFFFFFFFFu;

    TPictureMarks* marks_;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
    QRgb brush_ = kWhite;
    QRgb pen_ = 0xFF000000u;
    Box drawn_, changed_;
    std::vector<Shape> shapes_;
};

enum class TMouseButton { Left, Right, Middle };

class TImage : public QWidget {
  public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture becomes a copy of the bitmap.
    void SetPicture(const TBitmap& bitmap);
    const QImage& Picture() const { return picture_; }
    // A canvas on the picture; an image without a picture first gets a blank
    // one of its own size.
    TCanvas Canvas();
    // Asks for a repaint of what drawing has changed since the last one.
    void ShowChanges();

    std::function<void(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown;
    std::function<void(QObject*, Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    TPictureMarks marks_;
};

// A panel whose client-aligned child follows its size before the resize
// handler runs, so the handler sees the child's new size.
class TPanel : public QWidget {
  public:
    explicit TPanel(QWidget* parent = nullptr);
    QWidget* ClientChild = nullptr;
    std::function<void(QObject*)> OnResize;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};
