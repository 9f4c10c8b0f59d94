// ReminderListWindow: the reminder editor. A resizable window listing every reminder of
// the shared reminders database in a sortable four-column list, with the buttons "Add",
// "Edit", "Delete", "Print", "Options" and "Help". Every change is written to the
// database at once. The database is borrowed from the caller and never closed here; the
// window deletes itself when it is closed. Other programs (the tray's checks among them)
// may change the file while it is open: RefreshStates shows their firing marks.
#pragma once

#include "platform/window.h"
#include "util/home_dir.h"

#include <QPoint>

#include <ctime>

class DATABASE;
class QPushButton;
class ReminderItem;
struct REMINDER_DATA;

namespace platform {
class Bitmap;
class ColumnListView;
}  // namespace platform

// Room for a path as the replicant keeps it, terminating NUL included.
constexpr int EDITOR_PATH_SIZE = HOME_PATH_SIZE;

class ReminderListWindow : public platform::Window {
public:
    enum {
        MSG_LIST_INVOKED = 1000,
        MSG_REMINDER_ADD = 1001,
        MSG_REMINDER_EDIT = 1002,
        MSG_REMINDER_PRINT = 1003,
        MSG_REMINDER_DELETE = 1004,
        MSG_REMINDER_OPTIONS = 1005,
        MSG_HELP = 1006,
    };

    // Builds the window, fills the list and shows the window.
    ReminderListWindow(const char* title, DATABASE* database, const char* iniPath,
                       const char* helpPath);
    ~ReminderListWindow() override;

    void MessageReceived(platform::Message& message) override;

    // Adds one row for every live record of the database, in record order; returns 0.
    int FillList();
    // Takes every row out of the list and destroys it.
    void ClearList();
    // Makes (does not add) the row showing one record, with its icon at now.
    ReminderItem* CreateReminderItem(REMINDER_DATA* record, long recordNumber,
                                     const struct tm* now);
    // Reads each row's record from the file as it is now and shows its state at now in the
    // row's icon. The rows, their order and texts, the selection, the scroll position and
    // any open dialog stay as they are; a row whose record cannot be read keeps its icon.
    // Records read afterwards come from the file, not from what was read before.
    void RefreshStates(const struct tm* now);

    void OnReminderAdd();
    void OnReminderEdit();
    void OnReminderDelete();
    void OnReminderPrint();    // editor_commands.cpp
    void OnReminderOptions();  // editor_commands.cpp
    void OnHelp();             // editor_commands.cpp

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list follows the window's size; the buttons keep their distance from the left
    // and bottom edges.
    void LayOut();
    // True when there is a store whose records are reminders.
    bool HoldsReminders();
    // True when the file can take a change; otherwise says why (before the user types
    // or confirms a change that could not be kept) and false.
    bool CanChange();
    // Where a dialog of this window opens: 50 right of and below its top-left corner.
    QPoint DialogCorner() const;
    // Tells the user that a change could not be written and shows what the file holds.
    void ReportStoreFailure();
    // Empties and refills the list from the file, in file order, with no sort key left.
    void RebuildList();

    static constexpr int kButtonCount = 6;

    platform::ColumnListView* List = nullptr;
    QPushButton* Buttons[kButtonCount] = {};
    DATABASE* Database = nullptr;
    platform::Bitmap* Icons[4] = {};  // indexed as GetImageIndex answers
    char IniPath[EDITOR_PATH_SIZE] = {};
    char HelpPath[EDITOR_PATH_SIZE] = {};
    int TimeFormat = 12;  // the clock times are shown on, from the settings file
};
