// PopupMenu: a context menu whose items each carry a Message. Go opens it at a screen
// point, waits until the user chooses an item or dismisses the menu, and hands back the
// chosen item's message.
#pragma once

#include "platform/message.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace platform {

class PopupMenu {
public:
    PopupMenu();
    ~PopupMenu();

    void AddItem(const QString& label, const Message& message);
    void AddSeparator();

    // Opens the menu with its top-left corner at screenPoint; returns the chosen item's
    // message, or nothing when the menu was dismissed.
    std::optional<Message> Go(const QPoint& screenPoint);

private:
    std::unique_ptr<QMenu> menu_;
    std::vector<std::pair<QAction*, Message>> items_;
};

}  // namespace platform
