// Whether the desktop's tray speaks StatusNotifierItem: a StatusNotifierWatcher on the
// session bus with a host registered, as KDE Plasma, GNOME's AppIndicator extension,
// Xfce, waybar and most of today's panels have. Qt then shows a QSystemTrayIcon through
// it, and a host draws the item's menu itself from the exported com.canonical.dbusmenu.
#pragma once

namespace platform {

bool StatusNotifierTrayAvailable();

}  // namespace platform
