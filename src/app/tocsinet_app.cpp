#include "app/tocsinet_app.h"

#include <cstdio>
#include <string>

#include "app/tocsinet_deskbar_view.h"
#include "platform/deskbar.h"
#include "reminders/home_files.h"
#include "util/autostart.h"
#include "util/drawing_helpers.h"
#include "util/product_identity.h"

namespace {

constexpr int kTextSize = 64;

}  // namespace

TocsinetApp::TocsinetApp(int& argc, char** argv, const char* homeDir) : QApplication(argc, argv) {
    std::snprintf(HomeDir, sizeof HomeDir, "%s", homeDir);
    char text[kTextSize];
    if (IsRunning()) {
        std::snprintf(text, sizeof text, "%s is already running!", PRODUCT_NAME);
        MessageBox(text);
    } else if (bool firstStart = false; HomeDir[0] && MakeHomeFiles(HomeDir, &firstStart) != 0) {
        std::string failed = "Error: Unable to create the files of " + std::string(PRODUCT_NAME) +
                             " in " + HomeDir + "!";
        MessageBox(failed.c_str());
    } else {
        // A home directory that cannot be named whole would have the item work on files
        // somewhere else: no item then.
        bool added = HomeDir[0] != '\0';
        DeskbarItemId = -1;
        if (added) {
            // Never destroyed here: its destructor would compact the database that the
            // tray's copy has open. It goes with the process.
            auto* view = new Tocsinet_DeskBarView(QRect(QPoint(0, 0), QPoint(16, 16)), HomeDir);
            added = platform::Deskbar().AddItem(view, &DeskbarItemId) == 0;
        }
        if (!added) {
            std::snprintf(text, sizeof text, "Error: Unable to add %s to the Deskbar!",
                          PRODUCT_NAME);
            MessageBox(text);
        }
        // Said once the icon is up: the reminders fire while the message waits for the user.
        if (firstStart) StartAtLogin();
    }
    QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TocsinetApp::StartAtLogin() {
    // A reminder program that does not run reminds nobody. A copy run from its build
    // tree leaves the user's login alone.
    char executable[HOME_PATH_SIZE];
    if (!IsInstalledCopy() || IsAutostartOn() ||
        FindExecutable(executable, sizeof executable) != 0 || SetAutostart(true, executable) != 0) {
        return;
    }
    MessageBox(
        "Tocsinet will now start whenever you log in. You can turn this off in the "
        "editor's Options.");
}

bool TocsinetApp::IsRunning() {
    return platform::Deskbar().HasItem(QString::fromLatin1(PRODUCT_NAME));
}
