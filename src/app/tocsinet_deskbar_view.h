// Tocsinet_DeskBarView: the tray icon, and the running program from the user's point of
// view. It owns the reminders database and the paths of the settings file and help page
// below the home directory, runs the due check when its CheckScheduler says (at the next
// occasion of any reminder, or on every pulse of "SleepInterval" seconds with
// "CheckMode=pulse"), shows the active icon while a check runs, and offers its menu on
// the secondary mouse button. The checks go on while the editor is open: the editor works
// on a database object of its own (as another program would; the store's lock keeps the
// two apart), and after a check that fired anything its rows show the new state. The tray
// host rebuilds the view from its archive; its destructor compacts the reminders file.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include <QElapsedTimer>
#include <QTimer>

#include "app/check_scheduler.h"
#include "platform/bitmap.h"
#include "platform/deskbar_replicant.h"
#include "platform/message.h"
#include "util/file_stamp.h"
#include "util/home_dir.h"

class AlertCenter;
class CalendarSyncTimer;
class CatchUpWatch;
class DATABASE;
class EarliestOccasion;

namespace platform {
class Window;
}

// The menu's message codes.
constexpr uint32_t MSG_MENU_EDIT = 1000;
constexpr uint32_t MSG_MENU_ABOUT = 1001;
constexpr uint32_t MSG_MENU_EXIT = 1002;

// "SleepInterval" when the setting is absent or outside 1..MAX_SLEEP_INTERVAL seconds.
constexpr int32_t DEFAULT_SLEEP_INTERVAL = 5;
constexpr int32_t MAX_SLEEP_INTERVAL = 2147;
// The active icon stays at least this long, so that a tray shows it even for a quick check.
constexpr int ACTIVE_ICON_MS = 200;

class Tocsinet_DeskBarView : public platform::DeskbarReplicant {
    Q_OBJECT

public:
    // frame has inclusive edges; homeDir is absolute, without a trailing slash.
    Tocsinet_DeskBarView(const QRect& frame, const char* homeDir);
    // From an archive made by Archive; without "HomeDir" the home directory is empty.
    explicit Tocsinet_DeskBarView(const platform::Message& archive);
    ~Tocsinet_DeskBarView() override;

    // A new view from archive, or null when the archive is not of this class or its
    // "HomeDir" is too long to hold whole.
    static platform::DeskbarReplicant* Instantiate(const platform::Message& archive);

    // Adds "class" = "Tocsinet", "add_on" = the application signature and "HomeDir".
    int Archive(platform::Message* into, bool deep) const override;
    // Starts the checks: the scheduler, or with "CheckMode=pulse" the pulse; and the
    // calendar sync when it is set up.
    void AttachedToWindow() override;
    // "Tocsinet", and below it why the last calendar sync failed, if it did.
    QString ToolTip() const override;
    void Draw(QPainter& painter, const QRect& update) override;
    // A secondary-button click opens the menu 20 pixels left of the pointer.
    void MouseDown(const QPoint& where) override;
    // The active or inactive image at every tray size, both made once (CrispIcon).
    QIcon TrayIcon() const override;
    // "Edit", "About", a separator, "Exit"; a chosen one runs its command.
    std::vector<platform::MenuEntry> MenuEntries() const override;
    void MenuEntryChosen(const platform::Message& message) override;
    // The active icon, a due check, the inactive icon once the active one has shown for
    // ACTIVE_ICON_MS.
    void Pulse() override;
    // As Pulse, at clock; returns when the next check is needed, as CheckScheduler takes
    // it (NEXT_CHECK_UNKNOWN when the file cannot be read).
    time_t CheckAt(time_t clock);

    void OnEdit();
    void OnAbout();
    // Asks for confirmation, then closes the editor and removes the tray item.
    void OnExit();

    // The editor window, or null when none is open.
    platform::Window* EditorActive();
    // Checks every reminder against the clock, read once.
    void CheckReminders();
    // Checks every reminder against now: each due one is written back at once and gets
    // its alert window; an open editor then shows the new state of its rows.
    void CheckReminders(const struct tm* now);
    // The same; with next, every reminder is considered for the next occasion on the way.
    // The result of the scan (ScanReminders).
    long CheckReminders(const struct tm* now, EarliestOccasion* next);

    bool IsActive() const { return Active; }
    const char* HomeDirectory() const { return HomeDir; }
    const char* SettingsPath() const { return IniPath; }
    const char* HelpPagePath() const { return HelpPath; }
    int32_t PulseInterval() const { return SleepInterval; }
    // The checks' database; the open editor has its own (null when none is open).
    DATABASE* RemindersDatabase() const { return Database; }
    DATABASE* EditorDatabase() const { return EditorFile.get(); }
    CheckMode Checking() const { return Mode; }
    // Null before AttachedToWindow and with the pulse.
    CheckScheduler* Scheduler() const { return Schedule.get(); }
    AlertCenter* Alerts() const { return AlertsCenter.get(); }
    CatchUpWatch* CatchUp() const { return Missed.get(); }
    // Null before AttachedToWindow.
    CalendarSyncTimer* CalendarSync() const { return Sync.get(); }

private:
    // Forms the paths below HomeDir (all left empty when the home did not fit) and
    // opens the database and settings.
    void Initialize(bool homeFits);
    // Opens the reminders file again when another program (tocsinet-db, say) has
    // written or replaced it since this view last used it, so that its reminders are
    // checked and compacting does not write back a stale copy.
    void FollowDatabaseFile();
    // The calendar sync timer, run by tocsinet-db beside this executable.
    void StartCalendarSync();
    void ShowActive();
    void ShowInactiveLater();

    std::unique_ptr<platform::Bitmap> ActiveIcon;
    std::unique_ptr<platform::Bitmap> InactiveIcon;
    QIcon ActiveTrayIcon;
    QIcon InactiveTrayIcon;
    bool Active = false;
    char HomeDir[HOME_PATH_SIZE] = {};
    char IniPath[HOME_PATH_SIZE] = {};
    char HelpPath[HOME_PATH_SIZE] = {};
    int32_t SleepInterval = DEFAULT_SLEEP_INTERVAL;
    DATABASE* Database = nullptr;
    std::unique_ptr<DATABASE> EditorFile;  // lent to the open editor, gone with it
    char DatabasePath[HOME_PATH_SIZE] = {};
    FileStamp DatabaseStamp;
    bool ReadOnlyReported = false;  // the read-only file's message has been shown
    CheckMode Mode = CheckMode::NextOccasion;
    std::unique_ptr<CheckScheduler> Schedule;
    QElapsedTimer ActiveShown;
    QTimer InactiveLater;
    std::unique_ptr<AlertCenter> AlertsCenter;
    std::unique_ptr<CatchUpWatch> Missed;
    std::unique_ptr<CalendarSyncTimer> Sync;
};
