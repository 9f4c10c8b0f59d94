/*
 * Pairs each action of a QMenu with a message, so that the action the menu returns leads back to
 * its message.
 */
#include "platform/popup_menu.h"

#include "platform/window.h"

#include <QAction>
#include <QMenu>

namespace platform {

PopupMenu::PopupMenu() : menu_(std::make_unique<QMenu>()) {}

PopupMenu::~PopupMenu() = default;

void PopupMenu::AddItem(const QString& label, const Message& message) {
    items_.emplace_back(menu_->addAction(label), message);
}

void PopupMenu::AddSeparator() { menu_->addSeparator(); }

std::optional<Message> PopupMenu::Go(const QPoint& screenPoint) {
    CurrentWindowHold hold;
    QAction* chosen = menu_->exec(screenPoint);
    // A dismissed menu gives a null action, which matches no item.
    for (const auto& [action, message] : items_) {
        if (action == chosen) return message;
    }
    return std::nullopt;
}

}  // namespace platform
