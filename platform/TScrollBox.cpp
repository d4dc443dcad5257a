#include "platform/TScrollBox.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

// Only the control that gets the focus is told so, and why: the box's
// watcher sees the application's focus events, as Qt's own scroll area
// does for keypads, apart from the box's own filter of its scroll bars.
class KeyboardFocusWatch : public QObject {
  public:
    explicit KeyboardFocusWatch(TScrollBox* box) : QObject(box), box_(box) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* control = static_cast<QWidget*>(watched);
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && box_->widget() &&
            box_->widget()->isAncestorOf(control))
            box_->ensureWidgetVisible(control);
        return false;
    }

  private:
    TScrollBox* box_;
};

} // namespace

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    QApplication::instance()->installEventFilter(new KeyboardFocusWatch(this));
}
