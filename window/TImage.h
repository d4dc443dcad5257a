// The drawing image: a widget that owns a picture and shows it at (0, 0), a
// bitmap to hand it, and the canvas that draws into the picture. A picture is
// a copy of the bitmap it was given, so the bitmap may be destroyed after.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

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

// Draws into an image with the operations the drawing routine uses, straight
// into its pixels: a redraw of a million cells is a million short spans. The
// ellipse covers only pixels of left..right-1, top..bottom-1, so cells at
// whole-number scales touch without overlapping, and never less than one
// pixel, so no live cell is invisible.
class TCanvas {
  public:
    explicit TCanvas(QImage* picture);

    void SetBrush(QColor colour) { brush_ = colour; }
    void SetPen(QColor colour) { pen_ = colour; }
    // Fills left..right-1, top..bottom-1 with the brush.
    void FillRect(int left, int top, int right, int bottom);
    // Filled with the brush, outlined with the pen.
    void Ellipse(int left, int top, int right, int bottom);
    // Sets one pixel in the pen colour.
    void Point(int x, int y);

  private:
    void span(int y, int64_t first, int64_t last, QRgb colour);

    QImage* picture_;
    QColor brush_ = Qt::white;
    QColor pen_ = Qt::black;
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
