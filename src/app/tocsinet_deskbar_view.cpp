#include "app/tocsinet_deskbar_view.h"

#include <QPainter>

#include <cstdio>

#include "app/alert_center.h"
#include "app/calendar_sync_timer.h"
#include "app/catch_up_watch.h"
#include "app/deskbar_icons.h"
#include "db/database.h"
#include "editor/reminder_list_window.h"
#include "platform/crisp_icon.h"
#include "reminders/reminder_occasion.h"
#include "reminders/reminder_scan.h"
#include "reminders/time_format.h"
#include "util/drawing_helpers.h"
#include "util/ini_file.h"
#include "util/product_identity.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kTitleSize = 64;
constexpr qint64 kMicrosecondsPerSecond = 1000000;
// The checks' read cache, emptied at every check: a change written in place (by the
// editor, say) may leave the file's stamp as it was.
constexpr int kReadCacheKilobytes = 256;

}  // namespace

Tocsinet_DeskBarView::Tocsinet_DeskBarView(const QRect& frame, const char* homeDir)
    : platform::DeskbarReplicant(frame, QString::fromLatin1(PRODUCT_NAME)) {
    Initialize(std::snprintf(HomeDir, sizeof HomeDir, "%s", homeDir) < int(sizeof HomeDir));
}

Tocsinet_DeskBarView::Tocsinet_DeskBarView(const platform::Message& archive)
    : platform::DeskbarReplicant(archive) {
    QString homeDir;
    bool fits = true;
    if (archive.FindString(QStringLiteral("HomeDir"), &homeDir)) {
        QByteArray home = homeDir.toUtf8();
        fits = std::snprintf(HomeDir, sizeof HomeDir, "%s", home.constData()) < int(sizeof HomeDir);
    }
    Initialize(fits);
}

Tocsinet_DeskBarView::~Tocsinet_DeskBarView() {
    Schedule.reset();
    Sync.reset();  // a sync under way ends before Compress replaces the file
    ActiveIcon.reset();
    InactiveIcon.reset();
    if (Database) {
        FollowDatabaseFile();
        Database->Compress(0);
        delete Database;
    }
}

platform::DeskbarReplicant* Tocsinet_DeskBarView::Instantiate(const platform::Message& archive) {
    if (!platform::ValidateInstantiation(archive, PRODUCT_NAME)) return nullptr;
    QString homeDir;
    if (archive.FindString(QStringLiteral("HomeDir"), &homeDir) &&
        size_t(homeDir.toUtf8().size()) >= HOME_PATH_SIZE) {
        return nullptr;  // cut short, it would name another directory
    }
    return new Tocsinet_DeskBarView(archive);
}

void Tocsinet_DeskBarView::Initialize(bool homeFits) {
    Active = false;
    ActiveIcon = std::make_unique<platform::Bitmap>(ActiveIconBits, kIconSize, kIconSize);
    InactiveIcon = std::make_unique<platform::Bitmap>(InactiveIconBits, kIconSize, kIconSize);
    ActiveTrayIcon = platform::CrispIcon(ActiveIcon->Image());
    InactiveTrayIcon = platform::CrispIcon(InactiveIcon->Image());

    // A home directory cut short would name another directory: its paths stay empty,
    // so no file is opened at all.
    if (homeFits) {
        HomeFilePath(IniPath, sizeof IniPath, HomeDir, "Tocsinet.ini");
        HomeFilePath(DatabasePath, sizeof DatabasePath, HomeDir, "Tocsinet.db");
    } else {
        HomeDir[0] = '\0';
    }
    FindHelpPage(HelpPath, sizeof HelpPath);
    DatabaseStamp = GetFileStamp(DatabasePath);
    Database = new DATABASE(DatabasePath);

    INI_FILE ini(IniPath);
    SleepInterval = ini.ReadInt("GENERAL", "SleepInterval", DEFAULT_SLEEP_INTERVAL);
    // Out of range, the pulse period would be nonsense or overflow.
    if (SleepInterval < 1 || SleepInterval > MAX_SLEEP_INTERVAL) {
        SleepInterval = DEFAULT_SLEEP_INTERVAL;
    }
    Mode = ReadCheckMode(IniPath);
    AlertsCenter = std::make_unique<AlertCenter>(HomeDir, IniPath);
    Missed = std::make_unique<CatchUpWatch>(HomeDir, IniPath, SleepInterval);

    InactiveLater.setSingleShot(true);
    InactiveLater.setTimerType(Qt::PreciseTimer);  // a coarse one may end the icon early
    connect(&InactiveLater, &QTimer::timeout, this, [this] {
        Active = false;
        DrawNow();
    });
}

int Tocsinet_DeskBarView::Archive(platform::Message* into, bool deep) const {
    platform::DeskbarReplicant::Archive(into, deep);
    into->AddString(QStringLiteral("class"), QString::fromLatin1(PRODUCT_NAME));
    into->AddString(QStringLiteral("add_on"), QString::fromLatin1(PRODUCT_SIGNATURE));
    into->AddString(QStringLiteral("HomeDir"), QString::fromUtf8(HomeDir));
    return 0;
}

void Tocsinet_DeskBarView::AttachedToWindow() {
    StartCalendarSync();
    if (Mode == CheckMode::Pulse) {
        SetPulseRate(SleepInterval * kMicrosecondsPerSecond);
        return;
    }
    Schedule = std::make_unique<CheckScheduler>(DatabasePath, SleepInterval,
                                                [this](time_t clock) { return CheckAt(clock); });
    connect(AlertsCenter.get(), &AlertCenter::Snoozed, Schedule.get(), &CheckScheduler::Trigger);
    Schedule->Start();
}

void Tocsinet_DeskBarView::StartCalendarSync() {
    char dir[HOME_PATH_SIZE];
    if (!*DatabasePath || FindExecutableDir(dir, sizeof dir) != 0) return;
    QString tool = QString::fromUtf8(dir) + QStringLiteral("/tocsinet-db");
    Sync = std::make_unique<CalendarSyncTimer>(tool, QString::fromUtf8(DatabasePath),
                                               QString::fromUtf8(IniPath));
    connect(Sync.get(), &CalendarSyncTimer::Finished, this, [this] { DrawNow(); });
    Sync->SetPause([this] { return EditorActive() != nullptr; });
    Sync->Start();
}

QString Tocsinet_DeskBarView::ToolTip() const {
    QString tip = DeskbarReplicant::ToolTip();
    if (Sync && !Sync->Status().isEmpty()) tip += QStringLiteral("\n") + Sync->Status();
    return tip;
}

QIcon Tocsinet_DeskBarView::TrayIcon() const { return Active ? ActiveTrayIcon : InactiveTrayIcon; }

void Tocsinet_DeskBarView::Draw(QPainter& painter, const QRect&) {
    painter.drawImage(0, 0, (Active ? ActiveIcon : InactiveIcon)->Image());
}

void Tocsinet_DeskBarView::Pulse() {
    ShowActive();
    CheckReminders();
    ShowInactiveLater();
}

time_t Tocsinet_DeskBarView::CheckAt(time_t clock) {
    struct tm now;
    if (!localtime_r(&clock, &now)) return NEXT_CHECK_UNKNOWN;
    ShowActive();
    EarliestOccasion next(clock);
    long scanned = CheckReminders(&now, &next);
    ShowInactiveLater();
    if (scanned < 0) return NEXT_CHECK_UNKNOWN;
    time_t moment = next.Moment();
    time_t snooze = AlertsCenter->NextSnooze();
    if (snooze >= 0 && (moment < 0 || snooze < moment)) moment = snooze;
    return moment < 0 ? NEXT_CHECK_NEVER : moment;
}

void Tocsinet_DeskBarView::ShowActive() {
    ActiveShown.start();
    InactiveLater.stop();
    if (Active) return;
    Active = true;
    DrawNow();
}

void Tocsinet_DeskBarView::ShowInactiveLater() {
    InactiveLater.start(int(qMax<qint64>(0, ACTIVE_ICON_MS - ActiveShown.elapsed())));
}

platform::Window* Tocsinet_DeskBarView::EditorActive() {
    char title[kTitleSize];
    std::snprintf(title, sizeof title, "%s editor", PRODUCT_NAME);
    return GetAppWindow(title);
}

void Tocsinet_DeskBarView::CheckReminders() {
    time_t clock = time(nullptr);
    struct tm now;
    if (!localtime_r(&clock, &now)) return;
    CheckReminders(&now);
}

void Tocsinet_DeskBarView::CheckReminders(const struct tm* now) { CheckReminders(now, nullptr); }

long Tocsinet_DeskBarView::CheckReminders(const struct tm* now, EarliestOccasion* next) {
    FollowDatabaseFile();
    // A file that cannot be written cannot keep its firing marks: each due reminder would
    // fire at every check. The check says so once and fires nothing until it can.
    if (Database->IsReadOnly()) {
        if (!ReadOnlyReported) {
            ReadOnlyReported = true;
            char text[HOME_PATH_SIZE + 160];
            std::snprintf(
                text, sizeof text,
                "%s cannot mark reminders as fired: %s is read-only. No reminder fires until it "
                "can be written again.",
                PRODUCT_NAME, DatabasePath);
            MessageBox(text);
        }
        return -1;
    }
    ReadOnlyReported = false;
    Database->SetReadCache(kReadCacheKilobytes);  // empties it: the file as it is now
    struct tm moment = *now;
    time_t clock = mktime(&moment);
    long fired = 0;
    Missed->CatchUp(Database, clock,
                    [this, &fired](long, const REMINDER_DATA& reminder, const char* dateLine) {
                        ++fired;
                        AlertsCenter->Show(reminder, dateLine, ALERT_MISSED);
                    });
    AlertsCenter->ShowDueSnoozes(Database, clock);
    long scanned = ScanReminders(
        Database, now,
        [this, &fired](long, const REMINDER_DATA& reminder, const char* dateLine) {
            ++fired;
            AlertsCenter->Show(reminder, dateLine, ALERT_ON_TIME);
        },
        next, ReadTimeFormat(IniPath));
    if (scanned >= 0) Missed->NoteCheck(clock, next ? next->Moment() : clock + SleepInterval);
    // The marks are in the file: an open editor shows them, whatever it is doing.
    if (fired > 0) {
        if (auto* editor = dynamic_cast<ReminderListWindow*>(EditorActive()))
            editor->RefreshStates(now);
    }
    return scanned;
}

// The stamp is noted before the check, not after its own writes: a change another program
// makes during a check then still counts as new at the next one.
void Tocsinet_DeskBarView::FollowDatabaseFile() {
    FileStamp now = GetFileStamp(DatabasePath);
    // A read-only file is opened again at every check: it may have become writable.
    if (now == DatabaseStamp && !(Database && Database->IsReadOnly())) return;
    DatabaseStamp = now;
    delete Database;
    Database = new DATABASE(DatabasePath);
}
