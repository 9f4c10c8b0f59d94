#include "platform/alert.h"

#include "platform/window.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Puts box beside window, right of it where the screen has room, else left of it, so
// that it covers none of what the user typed there.
void PlaceBeside(QMessageBox& box, const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    box.adjustSize();
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize size = box.sizeHint().expandedTo(box.size());
    constexpr int kGap = 10;
    int x = frame.right() + 1 + kGap;
    if (x + size.width() > room.right() && frame.left() - kGap - size.width() >= room.left())
        x = frame.left() - kGap - size.width();
    const int y = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
    box.move(std::clamp(x, room.left(), std::max(room.left(), room.right() - size.width())), y);
}

}  // namespace

int Alert(const QString& text, const QStringList& buttons, const QString& title) {
    QMessageBox box(QMessageBox::Information, title, text);
    std::vector<QPushButton*> added;
    for (const QString& label : buttons) added.push_back(box.addButton(label, QMessageBox::AcceptRole));
    if (!added.empty()) {
        box.setDefaultButton(added.back());
        box.setEscapeButton(added.back());
    }
    if (const QWidget* window = QApplication::activeWindow()) PlaceBeside(box, window);
    CurrentWindowHold hold;
    box.exec();
    for (size_t i = 0; i < added.size(); ++i) {
        if (box.clickedButton() == added[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace platform
