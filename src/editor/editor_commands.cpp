// The editor's "Print", "Options" and "Help" commands.
#include "editor/reminder_list_window.h"

#include "db/database.h"
#include "editor/options_dialog.h"
#include "platform/launcher.h"
#include "platform/print_job.h"
#include "print/printer_view.h"
#include "util/drawing_helpers.h"
#include "util/product_identity.h"

#include <QFileInfo>

#include <cstdio>

// Every reminder in file order, on as many pages as they need. Cancelling either panel
// prints nothing.
void ReminderListWindow::OnReminderPrint() {
    platform::PrintJob job(QString::fromUtf8(PRODUCT_NAME));
    if (!job.ConfigPage(this) || !job.ConfigJob(this) || !job.BeginJob()) return;
    // The page shows the store's result set: selected afresh, so that reminders added
    // since the list was filled are on it too.
    if (Database) Database->Query(nullptr, QUERY_NEW);
    PrinterView view(job.PrintableRect(), Database, TimeFormat);
    for (int page = 1;; ++page) {
        view.SetPage(page);
        job.DrawView(view, view.Bounds(), QPoint(0, 0));
        job.SpoolPage();
        if (!view.MoreRows()) break;
    }
    job.CommitJob();
}

// The dialog may have changed records, so the list is rebuilt from the store however
// the dialog ended.
void ReminderListWindow::OnReminderOptions() {
    const QPoint corner = DialogCorner();
    auto* dialog = new OptionsDialog(corner.x(), corner.y(), IniPath, Database);
    dialog->DoModal();
    RebuildList();
}

// Opens the help page in the user's browser; when that cannot be done the user is told
// where the page is, to open it by hand.
void ReminderListWindow::OnHelp() {
    if (platform::LaunchDocument(QString::fromUtf8(HelpPath))) return;
    char text[EDITOR_PATH_SIZE + 96];
    if (QFileInfo(QString::fromUtf8(HelpPath)).isFile())
        std::snprintf(text, sizeof text,
                      "The help page could not be opened in a web browser. It is the file %s.",
                      HelpPath);
    else
        std::snprintf(text, sizeof text, "The help page %s is missing.", HelpPath);
    MessageBox(text);
}
