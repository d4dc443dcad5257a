// The bitmap a window hands its image, and what an image knows of its
// picture between redraws.
#pragma once

#include "platform/TMonoPlane.h"

#include <QImage>
#include <QRect>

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

// What an image knows of its picture between redraws. Where the picture may
// differ from plain white, and what drawing has changed since it was last
// shown, as boxes of pixels: a white fill then clears only what was drawn
// on, and a repaint copies only what changed. And, while the picture holds
// black on white that a redraw left, that picture a bit a pixel: the next
// redraw of black on white is drawn into a plane of bits and written into
// the picture only where the two differ.
struct TPictureMarks {
    QRect drawn;   // outside it the picture is white
    QRect changed; // since the picture was last shown
    TMonoPlane shown;
    bool shownValid = false; // the picture is exactly shown
    TMonoPlane next;         // the redraw being drawn; its memory is kept
};

// A white picture of that size in 32-bit RGB, or a null one if either is 0;
// throws std::bad_alloc if it cannot be had.
QImage BlankPicture(int width, int height);
