#include "platform/MessageIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#endif

namespace {

// The built-in error icon of Qt's styles, a picture on a grid of 32, as
// shapes: its red disc over a grey one a little lower and to the right,
// and a white cross of two strokes 5 pixels wide along a row.
QImage drawnErrorIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 32.0, side / 32.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x99, 0x99, 0x99));
    painter.drawEllipse(QRectF(1.5, 2, 30.5, 30));
    painter.setBrush(QColor(0xff, 0x00, 0x00));
    painter.drawEllipse(QRectF(0, 0, 30, 30));
    painter.setPen(QPen(Qt::white, 5 / std::sqrt(2.0), Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(20.5, 20.5));
    painter.drawLine(QPointF(20.5, 9.5), QPointF(9.5, 20.5));
    return image;
}

#ifdef Q_OS_WIN
// The system's error icon, from the same place as the windows platform takes
// it for the style, at the size asked for; none where the system has none.
QImage systemErrorIcon(int side) {
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof info;
    if (SHGetStockIconInfo(SIID_ERROR, SHGSI_ICONLOCATION, &info) != S_OK)
        return {};
    HICON icon = nullptr;
    if (SHDefExtractIconW(info.szPath, info.iIcon, 0, &icon, nullptr, UINT(side)) != S_OK || !icon)
        return {};
    QImage image = QImage::fromHICON(icon);
    DestroyIcon(icon);
    return image.size() == QSize(side, side) ? image : QImage();
}
#endif

} // namespace

void SharpenMessageIcon(QMessageBox& box) {
    if (box.icon() != QMessageBox::Critical)
        return;
    const QPixmap styled = box.iconPixmap();
    const qreal ratio = box.devicePixelRatio();
    const QSizeF place = styled.deviceIndependentSize();
    const int side = qRound(place.width() * ratio);
    if (styled.isNull() || place.width() != place.height() || styled.width() >= side)
        return;
    QImage sharp;
#ifdef Q_OS_WIN
    // Only where the style's picture is the system's.
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        sharp = systemErrorIcon(side);
#endif
    if (sharp.isNull())
        sharp = drawnErrorIcon(side);
    sharp.setDevicePixelRatio(ratio);
    box.setIconPixmap(QPixmap::fromImage(sharp));
}
