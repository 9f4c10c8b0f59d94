// CalendarSyncTimer: the tray's calendar sync. When Tocsinet.ini sets [SYNC] Url it runs
// "tocsinet-db sync" on the reminders file at start, every SyncMinutes and whenever
// asked (the editor closed), one run at a time (the settings are read again each period,
// so sync set up later starts without a restart), in a process of its own so that the tray
// never waits for the network. A failed run leaves its reason in Status (shown in the
// tray's tool tip, not as a message every period); the next run tries again. While the
// pause condition holds (the editor is open, working on the file as it was), runs wait.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

class CalendarSyncTimer : public QObject {
    Q_OBJECT

public:
    // tool is the tocsinet-db executable.
    CalendarSyncTimer(const QString& tool, const QString& databasePath, const QString& iniPath);
    ~CalendarSyncTimer() override;

    // Reads the settings and starts the period; when sync is set up, a run now.
    void Start();
    // A run now, or right after the one under way; none while paused.
    void RunNow();
    // Runs are skipped while paused returns true.
    void SetPause(std::function<bool()> paused) { paused_ = std::move(paused); }

    bool Enabled() const { return enabled_; }
    int PeriodMinutes() const { return minutes_; }
    // Empty after a run that worked (or before any); else why the last run failed.
    const QString& Status() const { return status_; }

signals:
    // A run ended; Status tells how.
    void Finished();

private:
    void ReadSettings();
    void OnFinished(int exitCode, QProcess::ExitStatus exitStatus);

    const QString tool_;
    const QString databasePath_;
    const QString iniPath_;
    bool enabled_ = false;
    int minutes_ = 0;
    bool again_ = false;  // a run was asked for while one was under way
    std::function<bool()> paused_;
    QString status_;
    QTimer period_;
    QProcess process_;
};
