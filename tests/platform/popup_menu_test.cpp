/*
 * Opens a real popup menu and plays the user from inside it. Open queues a callback, then calls
 * Go, which runs the menu; the callback fires while the menu is up, notes its place and items, and
 * chooses or dismisses. Go then returns, and the tests compare its answer and the notes.
 */
#include "platform/popup_menu.h"

#include "platform/support/gui_application.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

using platform::Message;
using platform::PopupMenu;

class PopupMenuTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        // Only this item's message carries a field, to show that Go hands back the contents and
        // not just the code.
        Message edit(1000);
        edit.AddString("from", "menu");
        menu_.AddItem("Edit", edit);
        menu_.AddItem("About", Message(1001));
        menu_.AddSeparator();
        menu_.AddItem("Exit", Message(1002));
    }

    // Opens the menu at point; once it is up, records where and what it shows and
    // chooses item (or dismisses the menu when item is empty).
    std::optional<Message> Open(const QPoint& point, const QString& item) {
        // This must be queued before Go, which returns only when the menu has closed. The lambda
        // keeps its own copy of item.
        QTimer::singleShot(0, [this, item] {
            QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!open) {
                ADD_FAILURE() << "no menu is up";
                return;
            }
            shownAt_ = open->pos();
            shownItems_.clear();
            for (QAction* action : open->actions())
                shownItems_ << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // Return triggers the active action, so the wanted item is made active first.
            for (QAction* action : open->actions())
                if (action->text() == item) open->setActiveAction(action);
            if (item.isEmpty()) {
                open->close();
                return;
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers at once and does not take ownership, so an event on the stack is
            // enough.
            QApplication::sendEvent(open, &enter);
        });
        return menu_.Go(point);
    }

    PopupMenu menu_;
    QPoint shownAt_;
    QStringList shownItems_;
};

TEST_F(PopupMenuTest, ShowsItsItemsInOrderWithTheSeparator) {
    Open(QPoint(100, 120), "");
    EXPECT_EQ(shownItems_, (QStringList{"Edit", "About", "-", "Exit"}));
}

TEST_F(PopupMenuTest, GoReturnsTheChosenItemsMessage) {
    std::optional<Message> chosen = Open(QPoint(100, 120), "Exit");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->what, 1002u);
    EXPECT_EQ(shownAt_, QPoint(100, 120));

    // The second Go on the same menu shows that it can be opened again.
    chosen = Open(QPoint(50, 60), "Edit");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->what, 1000u);
    QString from;
    EXPECT_TRUE(chosen->FindString("from", &from));
    EXPECT_EQ(from, "menu");
}

TEST_F(PopupMenuTest, DismissedMenuGivesNothing) {
    EXPECT_FALSE(Open(QPoint(100, 120), "").has_value());
}

}  // namespace
