// The editor's "Print", "Options" and "Help" commands.
#include "editor/reminder_list_window.h"

#include "db/database.h"
#include "editor/options_dialog.h"
#include "platform/launcher.h"
#include "platform/print_job.h"
#include "print/printer_view.h"
#include "util/product_identity.h"

// One page, always, of every reminder in file order. Cancelling either panel prints
// nothing.
void ReminderListWindow::OnReminderPrint() {
    platform::PrintJob job(QString::fromUtf8(PRODUCT_NAME));
    if (!job.ConfigPage(this) || !job.ConfigJob(this) || !job.BeginJob()) return;
    // The page shows the store's result set: selected afresh, so that reminders added
    // since the list was filled are on it too.
    if (Database) Database->Query(nullptr, QUERY_NEW);
    PrinterView view(job.PrintableRect(), Database);
    job.DrawView(view, view.Bounds(), QPoint(0, 0));
    job.SpoolPage();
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

// Opens the help page in the user's browser; a missing page opens nothing.
void ReminderListWindow::OnHelp() { platform::LaunchDocument(QString::fromUtf8(HelpPath)); }
