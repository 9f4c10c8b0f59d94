// CheckScheduler: when the tray view runs its due check. In the default mode it sleeps
// until the earliest moment at which any reminder can next fall due, with one timer, and
// wakes early when something may have changed that moment: the reminders file changed
// (by any process), the clock was set, the machine woke from suspend, the editor closed.
// Where it cannot know better (the file could not be read, the check was skipped, file
// changes cannot be seen) it waits at most the longest wait, "SleepInterval". The
// setting "CheckMode=pulse" keeps the fixed pulse instead: a check every SleepInterval.
#pragma once

#include <QObject>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "util/file_stamp.h"

namespace platform {
class FileWatch;
class ResumeWatch;
class WakeTimer;
}  // namespace platform

enum class CheckMode { NextOccasion, Pulse };

// "CheckMode" of the [GENERAL] section: "pulse" for the fixed pulse, anything else (and
// no setting) for sleeping until the next occasion.
CheckMode ReadCheckMode(const char* iniPath);

// What a check tells about the next one: a moment, or one of these.
constexpr time_t NEXT_CHECK_NEVER = -1;    // no reminder can fall due again
constexpr time_t NEXT_CHECK_UNKNOWN = -2;  // it cannot tell: the longest wait applies

class CheckScheduler : public QObject {
    Q_OBJECT

public:
    // Runs a due check at now and returns the moment at which one is next needed, or
    // NEXT_CHECK_NEVER, or NEXT_CHECK_UNKNOWN.
    using CheckFunc = std::function<time_t(time_t now)>;

    // databasePath: the reminders file whose changes wake it. longestWait in seconds.
    CheckScheduler(const char* databasePath, int longestWait, CheckFunc check);
    ~CheckScheduler() override;

    // The watches and a check right after the present event, so that the start of the
    // program waits for none of them; then the plan the check gives.
    void Start();
    // Something changed: a check right after the present event (several at once give one).
    void Trigger();

    // The moment the timer is set to (-1 when none), for tests and the benchmark.
    time_t PlannedMoment() const { return planned_; }
    long ChecksRun() const { return checks_; }

private:
    void Watch();
    void OnFileChanged();
    void RunCheck();
    void Plan(time_t next, time_t now);

    const int longestWait_;
    const CheckFunc check_;
    const std::string databasePath_;
    FileStamp seen_;  // the file as the last check found it
    std::unique_ptr<platform::WakeTimer> timer_;
    std::unique_ptr<platform::FileWatch> fileWatch_;
    std::unique_ptr<platform::ResumeWatch> resumeWatch_;
    QTimer soon_;  // the check after the present event
    time_t planned_ = -1;
    long checks_ = 0;
};
