#include "app/tocsinet_app.h"

#include <cstdio>

#include "app/tocsinet_deskbar_view.h"
#include "platform/deskbar.h"
#include "util/drawing_helpers.h"
#include "util/product_identity.h"

namespace {

constexpr int kTextSize = 64;

}  // namespace

TocsinetApp::TocsinetApp(int& argc, char** argv) : QApplication(argc, argv) {
    char text[kTextSize];
    if (IsRunning()) {
        std::snprintf(text, sizeof text, "%s is already running!", PRODUCT_NAME);
        MessageBox(text);
    } else {
        // The files live beside the executable; a directory that cannot be named in
        // HomeDir would have the item work on files somewhere else.
        bool added = GetHomeDir(HomeDir, sizeof HomeDir) == 0;
        DeskbarItemId = -1;
        if (added) {
            // Never destroyed here: its destructor would compact the database that the
            // tray's copy has open. It goes with the process.
            auto* view = new Tocsinet_DeskBarView(QRect(QPoint(0, 0), QPoint(16, 16)), HomeDir);
            added = platform::Deskbar().AddItem(view, &DeskbarItemId) == 0;
        }
        if (!added) {
            std::snprintf(text, sizeof text, "Error: Unable to add %s to the Deskbar!", PRODUCT_NAME);
            MessageBox(text);
        }
    }
    QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TocsinetApp::IsRunning() { return platform::Deskbar().HasItem(QString::fromLatin1(PRODUCT_NAME)); }
