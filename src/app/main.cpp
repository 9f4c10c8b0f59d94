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
#include "util/drawing_helpers.h"
#include "util/home_dir.h"
#include "util/product_identity.h"

int main(int argc, char** argv) {
    platform::RegisterReplicant(QString::fromLatin1(PRODUCT_SIGNATURE), &Tocsinet_DeskBarView::Instantiate);
    // One copy runs per home directory: the tray item, its host and --quit follow it.
    char homeDir[HOME_PATH_SIZE];
    if (GetHomeDir(homeDir, sizeof homeDir) == 0) {
        platform::SetDeskbarScope(QString::fromUtf8(homeDir));
    }
    if (platform::IsDeskbarHostCommand(argc, argv)) return platform::RunDeskbarHost(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--quit") == 0) {
        QCoreApplication app(argc, argv);
        return platform::Deskbar().RemoveItem(QString::fromLatin1(PRODUCT_NAME)) == 0 ? 0 : 1;
    }

    auto* app = new TocsinetApp(argc, argv, homeDir);
    app->exec();
    delete app;
    return 0;
}
