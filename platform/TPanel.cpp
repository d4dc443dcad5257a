/*
 * Hands a resize first to Qt, then to the child if set, and last to the guarded handler.
 */
#include "platform/TPanel.h"

#include "platform/TApplication.h"

#include <QResizeEvent>

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ClientChild)
        ClientChild->setGeometry(rect());
    if (OnResize)
        TApplication::Guard([this] { OnResize(this); });
}
