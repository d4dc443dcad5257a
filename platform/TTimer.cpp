#include "platform/TTimer.h"

#include "platform/TApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <limits>

namespace {

const QEvent::Type zeroTickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Qt posts the requests to repaint at Qt::LowEventPriority; posted events
// of a lower priority wait behind every one of them.
constexpr int zeroTickPriority = Qt::LowEventPriority - 1;

} // namespace

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

int TTimer::PlatformInterval(uint32_t milliseconds) {
    constexpr uint32_t longest = std::numeric_limits<int>::max();
    return static_cast<int>(milliseconds > longest ? longest : milliseconds);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        start();
    else
        stop();
}

void TTimer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_) {
        stop();
        start();
    }
}

void TTimer::start() {
    if (interval_ > 0) {
        timer_.start(PlatformInterval(interval_));
        return;
    }
    zeroTickPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(zeroTickEvent), zeroTickPriority);
}

void TTimer::stop() {
    timer_.stop();
    if (zeroTickPosted_) {
        QCoreApplication::removePostedEvents(this, zeroTickEvent);
        zeroTickPosted_ = false;
    }
}

bool TTimer::event(QEvent* event) {
    if (event->type() != zeroTickEvent)
        return QObject::event(event);
    zeroTickPosted_ = false;
    tick();
    // A tick that left the timer alone is followed by the next, as a
    // running timer's are; one that restarted it has posted it already.
    if (enabled_ && interval_ == 0 && !zeroTickPosted_)
        start();
    return true;
}

void TTimer::tick() {
    if (OnTimer)
        TApplication::Guard([this] { OnTimer(this); });
}
