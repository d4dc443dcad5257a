// The drawing image: a widget that owns a picture and shows it at (0, 0). A
// picture is a copy of the bitmap it was given, so the bitmap may be
// destroyed after; the canvas draws into it.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

#include <QImage>
#include <QWidget>
#include <functional>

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
