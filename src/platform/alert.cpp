#include "platform/alert.h"

#include "platform/window.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace platform {

int Alert(const QString& text, const QStringList& buttons, const QString& title) {
    QMessageBox box(QMessageBox::Information, title, text);
    std::vector<QPushButton*> added;
    for (const QString& label : buttons) added.push_back(box.addButton(label, QMessageBox::AcceptRole));
    if (!added.empty()) {
        box.setDefaultButton(added.back());
        box.setEscapeButton(added.back());
    }
    CurrentWindowHold hold;
    box.exec();
    for (size_t i = 0; i < added.size(); ++i) {
        if (box.clickedButton() == added[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace platform
