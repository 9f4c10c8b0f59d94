#include "app/alert_center.h"

#include <QTimer>

#include <chrono>

#include "reminders/snooze_choice.h"
#include "reminders/snooze_file.h"
#include "util/product_identity.h"

AlertCenter::AlertCenter(const char* homeDir, const char* iniPath)
    : IniPath(iniPath),
      SnoozeFile(homeDir[0] ? std::string(homeDir) + "/Tocsinet.snooze" : std::string()),
      Now([] { return time(nullptr); }) {}

void AlertCenter::Show(const REMINDER_DATA& reminder, const char* dateLine, ALERT_KIND kind) {
    std::string line = dateLine;
    QPointer<AlertCenter> self(this);
    new ReminderWindow(PRODUCT_NAME, reminder.Message, dateLine, IniPath.c_str(), kind,
                       [self, reminder, line](int choice) {
                           if (self) self->Snooze(reminder, line, choice, self->Now());
                       });
}

time_t AlertCenter::ShowDueSnoozes(DATABASE* reminders, time_t now) {
    NextSnoozeDue = TakeDueSnoozes(SnoozeFile.c_str(), reminders, now,
                                   [this](const REMINDER_DATA& reminder, const char* dateLine) {
                                       Show(reminder, dateLine, ALERT_SNOOZED);
                                   });
    return NextSnoozeDue;
}

void AlertCenter::Snooze(const REMINDER_DATA& reminder, const std::string& dateLine, int choice,
                         time_t now) {
    time_t due = SnoozeEnd(choice, now);
    if (due < now) due = now + time_t(DEFAULT_SNOOZE_MINUTES) * 60;
    if (AddSnooze(SnoozeFile.c_str(), reminder, dateLine.c_str(), due) == 0) {
        emit Snoozed();
        return;
    }
    QPointer<AlertCenter> self(this);
    QTimer::singleShot(std::chrono::seconds(due - now), this, [self, reminder, dateLine] {
        if (self) self->Show(reminder, dateLine.c_str(), ALERT_SNOOZED);
    });
}
