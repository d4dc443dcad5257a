// The drawing image: a widget that owns a picture and shows it at (0, 0). A
// picture is a copy of the bitmap it was given, so the bitmap may be
// destroyed after; the canvas draws into it.
//
// On a scaled screen (a device pixel ratio above 1) the picture holds the
// screen's own pixels: it is the image's size in device pixels and is shown
// one to one, not stretched. Sizes and pointer positions that the layout
// speaks of stay in the layout's pixels; what is drawn is in device pixels.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>

enum class TMouseButton { Left, Right, Middle };

class TImage : public QWidget {
  public:
    explicit TImage(QWidget* parent = nullptr);

    // Device pixels per pixel of the layout on the screen the image is on.
    qreal PixelRatio() const { return devicePixelRatioF(); }
    // A length of the layout in whole device pixels: enough to cover it.
    int DevicePixels(int layoutPixels) const;
    // The image's size in device pixels: the size its picture is made.
    int DeviceWidth() const { return DevicePixels(width()); }
    int DeviceHeight() const { return DevicePixels(height()); }
    // For a mouse handler given the layout pixel (x, y): where the pointer
    // is, to the device pixel, as the event being handled gave it if it lies
    // in that pixel. In the picture's device pixels (else the pixel's
    // centre), and in the layout's pixels with the fraction a device pixel
    // gives (else the pixel itself). At a factor of 1 both are the pixel.
    QPointF DevicePointer(int x, int y) const;
    QPointF LayoutPointer(int x, int y) const;

    // The picture becomes a copy of the bitmap, whose pixels are device
    // pixels. Throws std::bad_alloc, with the picture as it was, when its
    // memory or that of its redraws cannot be had.
    void SetPicture(const TBitmap& bitmap);
    const QImage& Picture() const { return picture_; }
    // A canvas on the picture; an image without a picture first gets a blank
    // one of its own size (or, without the memory, throws std::bad_alloc).
    TCanvas Canvas();
    // Asks for a repaint of what drawing has changed since the last one;
    // never fails.
    void ShowChanges();

    std::function<void(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown;
    std::function<void(QObject*, Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;
    // The device pixel ratio is no longer the picture's: the window moved to
    // a screen of another factor, or the screen's factor changed. The
    // handler gives the image a picture at the new resolution.
    std::function<void(QObject*)> OnPixelRatioChange;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The picture becomes this one, at the present ratio, white outside
    // drawn; may throw std::bad_alloc, and then nothing changes.
    void takePicture(QImage picture, QRect drawn);
    // Tells the handler if the picture is not at the present ratio.
    void followPixelRatio();
    QRect layoutRect(const QRect& devicePixels) const;
    // Paints the area now; throws std::bad_alloc when the paint could not
    // be made.
    void paintNow(const QRect& area);
    void paintPicture(const QRect& area);
    void notePointer(const QMouseEvent* event);

    QImage picture_;
    // Of the mouse event being handled: the pointer in the picture's device
    // pixels and in the layout's, and its pixel of the layout.
    QPointF pointer_;
    QPointF layoutPointer_;
    QPoint pointerPixel_{-1, -1};
    qreal followedRatio_ = 1.0; // the ratio the handler last made a picture for
    bool repaintOwed_ = false;  // a repaint of changes could not be had
    bool paintFailed_ = false;  // the last paint found no memory
    QRect owedArea_;            // of the layout, that a paint could not show
    TPictureMarks marks_;
};
