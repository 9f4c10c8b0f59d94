// The tray icon's menu, opened by clicks the way the tray host delivers them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "app/app_names.h"
#include "app/support/reminders_home.h"
#include "app/tocsinet_deskbar_view.h"
#include "platform/deskbar_host.h"
#include "platform/support/gui_application.h"
#include "platform/window.h"

namespace {

// Plays the user: chooses menuItem in the next popup menu and then presses alertButton
// in the next alert (nothing when empty). Records where the menu came up and its items.
class User {
public:
    User(QString menuItem, QString alertButton)
        : menuItem_(std::move(menuItem)), alertButton_(std::move(alertButton)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    QPoint menuAt;
    QStringList menuItems;
    bool alertSeen = false;

private:
    void Poll() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            menuAt = menu->pos();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) menuItems << action->text();
                if (action->text() == menuItem_) chosen = action;
            }
            if (!chosen) {
                menu->close();
                return;
            }
            menu->setActiveAction(chosen);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            alertSeen = true;
            EXPECT_EQ(box->text(), "Are you sure you want to exit?");
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == alertButton_) button->click();
            }
        }
    }

    QString menuItem_, alertButton_;
    QTimer timer_;
};

class ReplicantMenuTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(home_.Create());
        ASSERT_TRUE(runtime_.isValid());
        chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        platform::RegisterReplicant(APP_SIGNATURE, &Tocsinet_DeskBarView::Instantiate);

        host_ = std::make_unique<platform::DeskbarHost>(APP_NAME);
        ASSERT_TRUE(host_->Start());
        QObject::connect(host_.get(), &platform::DeskbarHost::QuitRequested, [this] { ++quitRequests_; });
        Tocsinet_DeskBarView view(QRect(QPoint(0, 0), QPoint(16, 16)), home_.Dir().c_str());
        platform::Message archive;
        view.Archive(&archive, true);
        ASSERT_EQ(host_->AddItem(archive), 0);
    }
    void TearDown() override {
        host_.reset();
        qputenv("XDG_RUNTIME_DIR", saved_);
    }

    platform::DeskbarReplicant* Item() { return host_->Item(); }

    RemindersHome home_;
    QTemporaryDir runtime_;
    QByteArray saved_;
    std::unique_ptr<platform::DeskbarHost> host_;
    int quitRequests_ = 0;
};

TEST_F(ReplicantMenuTest, TheSecondaryButtonOpensTheMenuLeftOfThePointer) {
    User user("", "");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    EXPECT_EQ(user.menuAt, QPoint(280, 200));
    ASSERT_FALSE(user.menuItems.isEmpty());
    EXPECT_EQ(user.menuItems.back(), "Exit");
    EXPECT_EQ(quitRequests_, 0);
}

TEST_F(ReplicantMenuTest, ThePrimaryButtonDoesNothing) {
    User user("Exit", "Yes");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::LeftButton);
    test_support::WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(user.menuItems.isEmpty());
    EXPECT_FALSE(user.alertSeen);
    EXPECT_EQ(quitRequests_, 0);
}

TEST_F(ReplicantMenuTest, ExitAnsweredNoKeepsEverythingRunning) {
    User user("Exit", "No");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    EXPECT_TRUE(user.alertSeen);
    EXPECT_EQ(quitRequests_, 0);
    EXPECT_TRUE(host_->HasItem());
}

TEST_F(ReplicantMenuTest, ExitAnsweredYesClosesTheEditorAndRemovesTheItem) {
    QPointer<platform::Window> editor = new platform::Window(QRect(0, 0, 100, 100), "Tocsinet editor");
    editor->show();
    User user("Exit", "Yes");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    EXPECT_TRUE(user.alertSeen);
    EXPECT_EQ(quitRequests_, 1);
    test_support::ProcessPending();
    EXPECT_FALSE(editor);
}

}  // namespace
