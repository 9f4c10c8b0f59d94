// tocsinet: puts the reminder icon in the desktop tray and ends; the icon's host process
// runs the reminders from then on.
//   tocsinet          install the tray icon (or say that it is there already)
//   tocsinet --quit   remove the tray icon, as "Exit" in its menu does, without asking
// The host itself is this executable started with "--deskbar Tocsinet".
#include <QCoreApplication>

#include <cstring>

#include "app/tocsinet_app.h"
#include "app/tocsinet_deskbar_view.h"
#include "platform/deskbar.h"
#include "platform/deskbar_host.h"
#include "util/product_identity.h"

int main(int argc, char** argv) {
    platform::RegisterReplicant(QString::fromLatin1(PRODUCT_SIGNATURE), &Tocsinet_DeskBarView::Instantiate);
    if (platform::IsDeskbarHostCommand(argc, argv)) return platform::RunDeskbarHost(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--quit") == 0) {
        QCoreApplication app(argc, argv);
        return platform::Deskbar().RemoveItem(QString::fromLatin1(PRODUCT_NAME)) == 0 ? 0 : 1;
    }

    auto* app = new TocsinetApp(argc, argv);
    app->exec();
    delete app;
    return 0;
}
