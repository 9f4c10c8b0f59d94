// The tray icon's menu and its commands.
#include <QStringList>

#include "app/app_names.h"
#include "app/tocsinet_deskbar_view.h"
#include "platform/alert.h"
#include "platform/deskbar.h"
#include "platform/popup_menu.h"
#include "platform/window.h"

namespace {

constexpr int kMenuOffset = 20;  // the menu opens this far left of the pointer

}  // namespace

void Tocsinet_DeskBarView::MouseDown(const QPoint&) {
    QPoint where;
    Qt::MouseButtons buttons;
    GetMouse(&where, &buttons);
    if (!(buttons & Qt::RightButton)) return;

    platform::PopupMenu menu;
    menu.AddItem(QStringLiteral("Exit"), platform::Message(MSG_MENU_EXIT));
    where.rx() -= kMenuOffset;
    std::optional<platform::Message> chosen = menu.Go(where);
    if (!chosen) return;
    switch (chosen->what) {
    case MSG_MENU_EXIT:
        OnExit();
        break;
    default:
        break;
    }
}

void Tocsinet_DeskBarView::OnExit() {
    const int yes = 0;
    if (platform::Alert(QStringLiteral("Are you sure you want to exit?"),
                        {QStringLiteral("Yes"), QStringLiteral("No")}) != yes) {
        return;
    }
    // The editor borrows the database, which goes with this view.
    if (platform::Window* editor = EditorActive()) editor->Quit();
    platform::Deskbar().RemoveItem(QString::fromLatin1(APP_NAME));
}
