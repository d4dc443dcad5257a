/*
 * Paints through QPushButton unless the scale factor is fractional and the style is windowsvista;
 * then it draws the control itself.
 */
#include "platform/TButton.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

void TButton::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    // A factor of 2 equals its floor and takes the plain path; 1.25 does not, so the style
    // decides.
    if (ratio == std::floor(ratio) ||
        style()->name().compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) != 0) {
        QPushButton::paintEvent(event);
        return;
    }
    // What QPushButton paints, in a frame that ends a pixel early.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect.adjust(0, 0, -1, -1);
    painter.drawControl(QStyle::CE_PushButton, option);
}
