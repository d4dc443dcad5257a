// The animation timer with the semantics the window relies on, which QTimer
// lacks: setting the enabled flag or the interval to the value it already has
// does nothing, switching it on starts a full interval, and a new interval
// restarts a running timer's count.
//
// A wait of 0 ticks as fast as the event loop allows, yet never ahead of a
// repaint or of the user's input: each tick's picture reaches the screen
// and the window keeps answering. A zero-interval QTimer does not promise
// that: on Windows its ticks are posted events that Qt delivers before the
// repaint the last tick asked for, so every other picture is never shown.
// The zero wait is therefore a posted event of our own, at a priority below
// Qt's repaint requests.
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
    bool PlatformActive() const { return timer_.isActive() || zeroTickPosted_; }

  protected:
    bool event(QEvent* event) override;

  private:
    void start();
    void stop();
    void tick();

    QTimer timer_;
    bool zeroTickPosted_ = false;
    bool enabled_ = false;
    uint32_t interval_ = 1000;
};
