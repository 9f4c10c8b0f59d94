// tocsinet: puts the reminder icon in the desktop tray and ends; the icon's host process
// runs the reminders from then on. The options are in PROGRAM_USAGE (program_options.h).
// The host itself is this executable started with "--deskbar Tocsinet".
#include <QCoreApplication>

#include <cstdio>

#include "app/program_options.h"
#include "app/tocsinet_app.h"
#include "app/tocsinet_deskbar_view.h"
#include "platform/deskbar.h"
#include "platform/deskbar_host.h"
#include "util/autostart.h"
#include "util/drawing_helpers.h"
#include "util/home_dir.h"
#include "util/product_identity.h"

namespace {

constexpr int kUsageError = 2;

int TurnAutostart(bool on) {
    char executable[HOME_PATH_SIZE];
    if (FindExecutable(executable, sizeof executable) == 0 && SetAutostart(on, executable) == 0)
        return 0;
    std::fprintf(stderr, "tocsinet: the autostart entry %s could not be %s\n",
                 AutostartEntryPath().c_str(), on ? "written" : "removed");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    platform::RegisterReplicant(QString::fromLatin1(PRODUCT_SIGNATURE),
                                &Tocsinet_DeskBarView::Instantiate);
    // One copy runs per home directory: the tray item, its host and --quit follow it.
    char homeDir[HOME_PATH_SIZE];
    if (GetHomeDir(homeDir, sizeof homeDir) == 0) {
        platform::SetDeskbarScope(QString::fromUtf8(homeDir));
    }
    if (platform::IsDeskbarHostCommand(argc, argv)) return platform::RunDeskbarHost(argc, argv);

    switch (ParseProgramOptions(argc, argv)) {
        case ACTION_HELP: std::fputs(PROGRAM_USAGE, stdout); return 0;
        case ACTION_VERSION: std::printf("%s %s\n", PRODUCT_NAME, PRODUCT_VERSION); return 0;
        case ACTION_USAGE_ERROR:
            std::fprintf(stderr, "tocsinet: unknown option %s\n", argv[1]);
            std::fputs(PROGRAM_USAGE, stderr);
            return kUsageError;
        case ACTION_AUTOSTART_ON: return TurnAutostart(true);
        case ACTION_AUTOSTART_OFF: return TurnAutostart(false);
        case ACTION_QUIT: {
            QCoreApplication app(argc, argv);
            return platform::Deskbar().RemoveItem(QString::fromLatin1(PRODUCT_NAME)) == 0 ? 0 : 1;
        }
        case ACTION_START: break;
    }
    auto* app = new TocsinetApp(argc, argv, homeDir);
    app->exec();
    delete app;
    return 0;
}
