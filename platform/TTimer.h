// The animation timer with the semantics the window relies on, which QTimer
// lacks: setting the enabled flag or the interval to the value it already has
// does nothing, switching it on starts a full interval, and a new interval
// restarts a running timer's count.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

class TTimer : public QObject {
  public:
    explicit TTimer(QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Milliseconds, an unsigned 32-bit quantity.
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t milliseconds);

    // Called on every tick with this timer as the sender.
    std::function<void(QObject* sender)> OnTimer;

    // What QTimer is actually given: it takes a signed int, so longer waits
    // are clamped to the longest it accepts.
    static int PlatformInterval(uint32_t milliseconds);
    bool PlatformActive() const { return timer_.isActive(); }

  private:
    QTimer timer_;
    bool enabled_ = false;
    uint32_t interval_ = 1000;
};
