/*
 * Keeps a bitmap's picture in step with its size: each setter clamps negatives to zero and puts a
 * new white picture in place, dropping earlier drawing.
 */
#include "platform/TBitmap.h"

#include <algorithm>
#include <new>

QImage BlankPicture(int width, int height) {
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null.
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(Qt::white);
    return image;
}

void TBitmap::SetWidth(int width) {
    width_ = std::max(width, 0);
    reallocate();
}

void TBitmap::SetHeight(int height) {
    height_ = std::max(height, 0);
    reallocate();
}

void TBitmap::reallocate() {
    image_ = BlankPicture(width_, height_);
}
