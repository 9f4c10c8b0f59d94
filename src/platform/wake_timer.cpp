#include "platform/wake_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QDateTime>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

// Without a firing to wait for the timer stays set this far ahead, which keeps the clock
// watched: a timer that is not set reports no clock change.
constexpr time_t kIdleReach = 365L * 24 * 3600;
constexpr qint64 kLongestPlainWaitMs = 24LL * 3600 * 1000;

}  // namespace

WakeTimer::WakeTimer() {
    fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &WakeTimer::OnReadable);
        Arm(time(nullptr) + kIdleReach);
    }
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, [this] {
        // A long wait goes in steps: the plain timer cannot be set further ahead.
        if (QDateTime::currentSecsSinceEpoch() < moment_) {  // the clock the wait was measured on
            Arm(moment_);
            return;
        }
        armed_ = false;
        emit Fired();
    });
}

WakeTimer::~WakeTimer() {
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

void WakeTimer::WakeAt(time_t moment) {
    armed_ = true;
    moment_ = moment;
    Arm(moment);
}

void WakeTimer::Stop() {
    armed_ = false;
    fallback_.stop();
    if (fd_ >= 0) Arm(time(nullptr) + kIdleReach);
}

void WakeTimer::Arm(time_t moment) {
    if (fd_ < 0) {
        qint64 wait = (qint64(moment) - QDateTime::currentSecsSinceEpoch()) * 1000 -
                      QDateTime::currentMSecsSinceEpoch() % 1000;
        fallback_.start(int(std::clamp<qint64>(wait, 0, kLongestPlainWaitMs)));
        return;
    }
    struct itimerspec when = {};
    // A moment of 0 would disarm the timer; the first second of the epoch has passed anyway.
    when.it_value.tv_sec = std::max<time_t>(moment, 1);
    timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

void WakeTimer::OnReadable() {
    uint64_t expirations = 0;
    ssize_t got = read(fd_, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        // The clock was set. A firing due by the new reading (set forward past the moment,
        // or resumed after it) is dropped with the report: the timer is set again.
        Arm(armed_ ? moment_ : time(nullptr) + kIdleReach);
        emit ClockChanged();
        return;
    }
    if (got != sizeof expirations) return;
    if (!armed_) {
        Arm(time(nullptr) + kIdleReach);
        return;
    }
    armed_ = false;
    Arm(time(nullptr) + kIdleReach);
    emit Fired();
}

}  // namespace platform
