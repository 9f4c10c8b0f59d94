/*
 * Runs a message box with the caller's buttons and translates the pressed one into its index in
 * the list. If the program has an active window, the box is first placed next to it.
 */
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

// Puts box beside window so that it covers none of what the user typed there: right of
// it, else left of it, else below or above it, wherever the screen has room first.
void PlaceBeside(QMessageBox& box, const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    box.adjustSize();
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize size = box.sizeHint().expandedTo(box.size());
    constexpr int kGap = 10;
    // QRect::right() is the last pixel inside, hence the + 1: a frame at x 100, 400 wide, has
    // right() 499 and the box starts at 510.
    const QPoint places[] = {
        {frame.right() + 1 + kGap, frame.top()},
        {frame.left() - kGap - size.width(), frame.top()},
        {frame.left(), frame.bottom() + 1 + kGap},
        {frame.left(), frame.top() - kGap - size.height()},
    };
    // When no place holds the whole box, this one stays and is pushed back onto the screen below,
    // where it may overlap the window.
    QPoint chosen = places[0];
    for (const QPoint& place : places) {
        if (room.contains(QRect(place, size))) {
            chosen = place;
            break;
        }
    }
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow; a box larger than the screen starts at its top-left corner.
    box.move(
        std::clamp(chosen.x(), room.left(), std::max(room.left(), room.right() - size.width())),
        std::clamp(chosen.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
}

}  // namespace

int Alert(const QString& text, const QStringList& buttons, const QString& title) {
    QMessageBox box(QMessageBox::Information, title, text);
    std::vector<QPushButton*> added;
    for (const QString& label : buttons)
        added.push_back(box.addButton(label, QMessageBox::AcceptRole));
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
