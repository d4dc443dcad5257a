#include "platform/TTimer.h"

#include "platform/TApplication.h"

#include <limits>

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            TApplication::Guard([this] { OnTimer(this); });
    });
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
        timer_.start(PlatformInterval(interval_));
    else
        timer_.stop();
}

void TTimer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_)
        timer_.start(PlatformInterval(interval_));
}
