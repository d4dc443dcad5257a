#include "platform/TScrollBox.h"

#include <QApplication>
#include <QFocusEvent>

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Only the control that gets the focus is told so: the box watches the
    // application's focus events, as Qt's own scroll area does for keypads.
    QApplication::instance()->installEventFilter(this);
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* control = static_cast<QWidget*>(watched);
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && widget() &&
            widget()->isAncestorOf(control))
            ensureWidgetVisible(control);
    }
    return QScrollArea::eventFilter(watched, event);
}
