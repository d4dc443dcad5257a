#include "platform/MessageIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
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
// The system's own error icon (IDI_ERROR, which the windows platform also
// falls back on for the style), scaled down by the system from its largest
// picture to the size asked for; none where the system cannot.
// LoadIconWithScaleDown is looked up, not linked: only version 6 of the
// common controls has it, which a program without its manifest does not load.
QImage systemErrorIcon(int side) {
    using LoadIconWithScaleDownFunction = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    const HMODULE controls = LoadLibraryW(L"comctl32.dll");
    if (!controls)
        return {};
    const auto load = reinterpret_cast<LoadIconWithScaleDownFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(controls, "LoadIconWithScaleDown")));
    HICON icon = nullptr;
    QImage image;
    if (load && load(nullptr, IDI_ERROR, side, side, &icon) == S_OK && icon) {
        image = QImage::fromHICON(icon);
        DestroyIcon(icon);
    }
    FreeLibrary(controls);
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
    // Where the style's picture is the system's, the system's or none.
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        sharp = systemErrorIcon(side);
        if (sharp.isNull())
            return;
    }
#endif
    if (sharp.isNull())
        sharp = drawnErrorIcon(side);
    sharp.setDevicePixelRatio(ratio);
    box.setIconPixmap(QPixmap::fromImage(sharp));
}
