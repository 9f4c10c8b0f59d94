// WakeTimer: one timer set to a moment of the wall clock. It fires when the clock reaches
// that moment, also when the moment passed while the machine slept, and it reports when
// the clock was set (by hand, by time synchronisation, or on resume from suspend), since
// every moment computed from the old reading may then be wrong. On Linux a timerfd on
// CLOCK_REALTIME with cancel-on-set; elsewhere a plain timer and no clock reports.
#pragma once

#include <QObject>
#include <QTimer>

#include <ctime>
#include <memory>

class QSocketNotifier;

namespace platform {

class WakeTimer : public QObject {
    Q_OBJECT

public:
    WakeTimer();
    ~WakeTimer() override;

    // Fires once at moment (seconds since the epoch); a moment already passed fires at
    // once. Replaces any moment set before.
    void WakeAt(time_t moment);
    // No firing until the next WakeAt; clock changes are still reported.
    void Stop();
    // False when the clock cannot be watched for changes here.
    bool WatchesClock() const { return fd_ >= 0; }

signals:
    void Fired();
    void ClockChanged();

private:
    void Arm(time_t moment);
    void OnReadable();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
    bool armed_ = false;  // a firing is awaited
    time_t moment_ = 0;
};

}  // namespace platform
