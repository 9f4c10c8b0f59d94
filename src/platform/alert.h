// Alert: an information alert (information icon) with a title, a text and one or more
// buttons, run synchronously: the call returns when the user presses a button. The last
// button is the default (Enter) and the one Escape presses.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Shows the alert and returns the index of the pressed button, 0 for the first, or -1
// when it ended without a button being pressed (the program quitting meanwhile).
// An empty title leaves the window manager to show none.
int Alert(const QString& text, const QStringList& buttons, const QString& title = QString());

}  // namespace platform
