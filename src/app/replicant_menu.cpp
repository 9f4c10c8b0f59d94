// The tray icon's menu and its commands.
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include "app/calendar_sync_timer.h"
#include "app/tocsinet_deskbar_view.h"
#include "db/database.h"
#include "editor/about_box.h"
#include "editor/reminder_list_window.h"
#include "platform/alert.h"
#include "platform/deskbar.h"
#include "platform/popup_menu.h"
#include "platform/window.h"
#include "reminders/icon_bits.h"
#include "util/b_dialog.h"
#include "util/drawing_helpers.h"
#include "util/product_identity.h"

namespace {

constexpr int kMenuOffset = 20;  // the menu opens this far left of the pointer
constexpr char kAboutTitle[] = "About...";

// A minimised window is restored first.
void BringToFront(platform::Window* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void Tocsinet_DeskBarView::MouseDown(const QPoint&) {
    QPoint where;
    Qt::MouseButtons buttons;
    GetMouse(&where, &buttons);
    if (!(buttons & Qt::RightButton)) return;

    platform::PopupMenu menu;
    for (const platform::MenuEntry& entry : MenuEntries()) {
        entry.label.isEmpty() ? menu.AddSeparator() : menu.AddItem(entry.label, entry.message);
    }
    where.rx() -= kMenuOffset;
    std::optional<platform::Message> chosen = menu.Go(where);
    if (chosen) MenuEntryChosen(*chosen);
}

std::vector<platform::MenuEntry> Tocsinet_DeskBarView::MenuEntries() const {
    return {{QStringLiteral("Edit"), platform::Message(MSG_MENU_EDIT)},
            {QStringLiteral("About"), platform::Message(MSG_MENU_ABOUT)},
            {QString(), platform::Message()},
            {QStringLiteral("Exit"), platform::Message(MSG_MENU_EXIT)}};
}

void Tocsinet_DeskBarView::MenuEntryChosen(const platform::Message& message) {
    switch (message.what) {
        case MSG_MENU_EDIT: OnEdit(); break;
        case MSG_MENU_ABOUT: OnAbout(); break;
        case MSG_MENU_EXIT: OnExit(); break;
        default: break;
    }
}

// One editor at a time: an open one comes to the front. The editor works on a database
// object of its own, which goes with it: the checks' object is opened again whenever the
// file changes, and each keeps its own current record and result set.
void Tocsinet_DeskBarView::OnEdit() {
    if (platform::Window* editor = EditorActive()) {
        BringToFront(editor);
        return;
    }
    char title[64];
    std::snprintf(title, sizeof title, "%s editor", PRODUCT_NAME);
    EditorFile = std::make_unique<DATABASE>(DatabasePath);
    auto* editor = new ReminderListWindow(title, EditorFile.get(), IniPath, HelpPath);
    connect(editor, &QObject::destroyed, this, [this, file = EditorFile.get()] {
        if (EditorFile.get() == file) EditorFile.reset();
    });
    // What the editor changed is checked once it is gone.
    if (Schedule) connect(editor, &QObject::destroyed, Schedule.get(), &CheckScheduler::Trigger);
    // ... and goes to the calendar.
    // (once it is gone: the window being destroyed still counts as open)
    if (Sync) {
        connect(editor, &QObject::destroyed, Sync.get(),
                [sync = Sync.get()] { QTimer::singleShot(0, sync, &CalendarSyncTimer::RunNow); });
    }
}

// One About box at a time: an open one comes to the front.
void Tocsinet_DeskBarView::OnAbout() {
    if (platform::Window* about = GetAppWindow(kAboutTitle)) {
        BringToFront(about);
        return;
    }
    new AboutBox(200, 200, kAboutTitle, PRODUCT_NAME, PRODUCT_VERSION, MAKER_COMPANY,
                 MAKER_COPYRIGHT, MAKER_WEB_ADDRESS, IconBits);
}

void Tocsinet_DeskBarView::OnExit() {
    const int yes = 0;
    if (platform::Alert(QStringLiteral("Are you sure you want to exit?"),
                        {QStringLiteral("Yes"), QStringLiteral("No")},
                        QString::fromUtf8(PRODUCT_NAME)) != yes) {
        return;
    }
    platform::Window* editor = EditorActive();
    if (!editor) {
        platform::Deskbar().RemoveItem(QString::fromLatin1(PRODUCT_NAME));
        return;
    }
    // The editor borrows its database from this view: the editor has to be gone first. A
    // dialog or panel it has open (the print panels, the sound file panel of the options)
    // ends as a cancel, so nothing more is written or printed; the editor closes once the
    // command that opened the dialog has returned (it takes no message before that), and
    // only then is the item removed.
    for (QDialog* panel : editor->findChildren<QDialog*>()) panel->reject();
    for (BDialog* dialog : editor->findChildren<BDialog*>()) dialog->EndDialog(DIALOG_CANCEL);
    connect(
        editor, &QObject::destroyed, this,
        [] { platform::Deskbar().RemoveItem(QString::fromLatin1(PRODUCT_NAME)); },
        Qt::QueuedConnection);
    editor->PostMessage(platform::Message(platform::B_QUIT_REQUESTED));
}
