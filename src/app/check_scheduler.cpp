#include "app/check_scheduler.h"

#include <QDateTime>
#include <QFile>

#include <cstring>

#include "platform/file_watch.h"
#include "platform/resume_watch.h"
#include "platform/wake_timer.h"
#include "util/ini_file.h"

namespace {

constexpr int kModeSize = 16;

}  // namespace

CheckMode ReadCheckMode(const char* iniPath) {
    char mode[kModeSize] = {};
    INI_FILE(iniPath).ReadString("GENERAL", "CheckMode", "", mode, sizeof mode);
    return std::strcmp(mode, "pulse") == 0 ? CheckMode::Pulse : CheckMode::NextOccasion;
}

CheckScheduler::CheckScheduler(const char* databasePath, int longestWait, CheckFunc check)
    : longestWait_(longestWait), check_(std::move(check)), databasePath_(databasePath) {
    soon_.setSingleShot(true);
    connect(&soon_, &QTimer::timeout, this, &CheckScheduler::RunCheck);
}

CheckScheduler::~CheckScheduler() = default;

void CheckScheduler::Start() {
    QTimer::singleShot(0, this, [this] {
        Watch();
        RunCheck();
    });
}

void CheckScheduler::Trigger() {
    if (!soon_.isActive()) soon_.start(0);
}

void CheckScheduler::Watch() {
    timer_ = std::make_unique<platform::WakeTimer>();
    connect(timer_.get(), &platform::WakeTimer::Fired, this, &CheckScheduler::RunCheck);
    connect(timer_.get(), &platform::WakeTimer::ClockChanged, this, &CheckScheduler::Trigger);
    fileWatch_ = std::make_unique<platform::FileWatch>(QFile::decodeName(databasePath_.c_str()));
    connect(fileWatch_.get(), &platform::FileWatch::Changed, this, &CheckScheduler::OnFileChanged);
    resumeWatch_ = std::make_unique<platform::ResumeWatch>();
    connect(resumeWatch_.get(), &platform::ResumeWatch::Resumed, this, &CheckScheduler::Trigger);
}

void CheckScheduler::OnFileChanged() {
    // Folder events come for every file beside it, and the check's own writes come back
    // as events too: only a file other than the one the last check left counts.
    if (GetFileStamp(databasePath_.c_str()) == seen_) return;
    Trigger();
}

void CheckScheduler::RunCheck() {
    soon_.stop();
    // The precise clock, which the wake timer follows: time() reads a coarse clock that
    // may still show the second before for a moment after the timer fired, and a check
    // at that reading would plan the same moment again and spin until it moved on.
    const time_t now = QDateTime::currentSecsSinceEpoch();
    const FileStamp before = GetFileStamp(databasePath_.c_str());
    time_t next = check_(now);
    ++checks_;
    // The check's own writes mark records in place. A file that grew, shrank or was
    // replaced meanwhile was changed by another program too (an add during the check):
    // that change still counts as new.
    const FileStamp after = GetFileStamp(databasePath_.c_str());
    const bool inPlace =
        after.Device == before.Device && after.Inode == before.Inode && after.Size == before.Size;
    seen_ = inPlace ? after : before;
    Plan(next, now);
}

void CheckScheduler::Plan(time_t next, time_t now) {
    const bool watching = timer_ && fileWatch_ && fileWatch_->Watching();
    const time_t longest = now + longestWait_;
    if (next == NEXT_CHECK_UNKNOWN || !watching) {
        next = next >= 0 && next < longest ? next : longest;
    }
    if (next == NEXT_CHECK_NEVER) {
        planned_ = -1;
        if (timer_) timer_->Stop();
        return;
    }
    // Whatever was due at now has fired: a moment not after now would only spin.
    planned_ = next > now ? next : now + 1;
    if (timer_) timer_->WakeAt(planned_);
}
