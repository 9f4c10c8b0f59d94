/*
 * Runs the sync tool as a child process, on a period and on request. Start and each timeout reread
 * the settings before RunNow; OnFinished records the outcome, announces it, then starts a run that
 * was asked for meanwhile.
 */
#include "app/calendar_sync_timer.h"

#include "sync/sync_settings.h"

CalendarSyncTimer::CalendarSyncTimer(const QString& tool, const QString& databasePath,
                                     const QString& iniPath)
    : tool_(tool), databasePath_(databasePath), iniPath_(iniPath) {
    connect(&period_, &QTimer::timeout, this, [this] {
        ReadSettings();
        RunNow();
    });
    connect(&process_, &QProcess::finished, this, &CalendarSyncTimer::OnFinished);
    // QProcess sends no finished signal when the start fails. Other errors are left out, as a
    // crash also sends finished and would be handled twice.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) OnFinished(-1, QProcess::CrashExit);
    });
}

CalendarSyncTimer::~CalendarSyncTimer() {
    // Disconnected first, so that ending the process cannot call OnFinished and start another run
    // during destruction.
    process_.disconnect(this);
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        process_.waitForFinished(3000);
    }
}

void CalendarSyncTimer::Start() {
    ReadSettings();
    RunNow();
}

void CalendarSyncTimer::ReadSettings() {
    SYNC_SETTINGS settings = ReadSyncSettings(iniPath_.toStdString());
    enabled_ = !settings.Url.empty();
    // Restarting the timer resets its countdown, so an unchanged period is left running. 15
    // minutes gives 900000 ms.
    if (settings.SyncMinutes != minutes_ || !period_.isActive()) {
        minutes_ = settings.SyncMinutes;
        period_.start(minutes_ * 60 * 1000);
    }
}

void CalendarSyncTimer::RunNow() {
    // A request made while paused is dropped, not remembered in again_.
    if (!enabled_ || (paused_ && paused_())) return;
    if (process_.state() != QProcess::NotRunning) {
        again_ = true;
        return;
    }
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(tool_, {QStringLiteral("sync"), databasePath_});
}

void CalendarSyncTimer::OnFinished(int exitCode, QProcess::ExitStatus exitStatus) {
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        status_.clear();
    } else {
        // The tool's last line says why: "tocsinet-db: sync failed: ...".
        QStringList lines =
            QString::fromUtf8(process_.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QString reason = lines.isEmpty() ? QStringLiteral("sync failed: %1 did not run").arg(tool_)
                                         : lines.last();
        reason.remove(QStringLiteral("tocsinet-db: "));
        status_ = reason.left(200);
    }
    emit Finished();
    // Several requests during one run collapse into a single further run.
    if (again_) {
        again_ = false;
        RunNow();
    }
}
