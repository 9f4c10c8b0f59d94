// The tray icon's menu, opened by clicks the way the tray host delivers them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "app/support/reminders_home.h"
#include "app/tocsinet_deskbar_view.h"
#include "editor/about_box.h"
#include "editor/reminder_dialog.h"
#include "editor/reminder_list_window.h"
#include "platform/column_list_view.h"
#include "platform/deskbar_host.h"
#include "platform/support/gui_application.h"
#include "platform/window.h"
#include "print/support/pdf_page.h"
#include "util/b_dialog.h"
#include "util/product_identity.h"

namespace {

// Plays the user: chooses menuItem in the next popup menu and then presses alertButton
// in the next alert (nothing when empty). Records where the menu came up and its items.
class User {
public:
    // The user must exist before the click is delivered: the tests read its results straight after
    // DeliverMouseDown, so the polling has to happen inside the event loops of the menu and the
    // alert.
    User(QString menuItem, QString alertButton)
        : menuItem_(std::move(menuItem)), alertButton_(std::move(alertButton)) {
        // The sender is a member, so the connection ends with this object and Poll cannot run on a
        // destroyed User.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    QPoint menuAt;
    QStringList menuItems;
    bool alertSeen = false;

private:
    void Poll() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            menu && menu->isVisible()) {
            menuAt = menu->pos();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                // Separators are skipped above, so a menu of four actions with one separator is
                // recorded as three texts.
                menuItems << action->text();
                if (action->text() == menuItem_) chosen = action;
            }
            // Queued: the poll may run while the menu is still being shown, before its
            // event loop has started.
            if (!chosen) {
                // An empty or unknown menuItem matches no action. Closing the menu lets
                // DeliverMouseDown return without a choice.
                QMetaObject::invokeMethod(menu, &QWidget::close, Qt::QueuedConnection);
                return;
            }
            // Return triggers the active action, so it has to be set first. postEvent takes
            // ownership of the key event.
            menu->setActiveAction(chosen);
            QCoreApplication::postEvent(
                menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            // Set before any button is looked for, so it tells that the alert came up even when
            // alertButton_ matches no label. Modal widgets that are not a QMessageBox, such as a
            // page set-up panel, are left alone.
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
    // Builds things in the order they depend on each other: a database with one daily reminder, a
    // private runtime directory, the registered replicant, the running host and last the item.
    // Tests can therefore count on exactly one reminder and a quitRequests_ of 0.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(home_.Create());
        ASSERT_EQ(home_.Add(FREQ_DAILY, 9, 30, "Stand-up"), 0);
        ASSERT_TRUE(runtime_.isValid());
        // The XDG base directory rules ask for a runtime directory that only its owner can access.
        chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        platform::RegisterReplicant(PRODUCT_SIGNATURE, &Tocsinet_DeskBarView::Instantiate);

        host_ = std::make_unique<platform::DeskbarHost>(PRODUCT_NAME);
        ASSERT_TRUE(host_->Start());
        QObject::connect(host_.get(), &platform::DeskbarHost::QuitRequested,
                         [this] { ++quitRequests_; });
        // The view lives only until SetUp returns; the host is given its archive, and the tests
        // work on what Item() yields. Both corners of a QRect built from points are inside it, so
        // this one is 17 by 17.
        Tocsinet_DeskBarView view(QRect(QPoint(0, 0), QPoint(16, 16)), home_.Dir().c_str());
        platform::Message archive;
        view.Archive(&archive, true);
        ASSERT_EQ(host_->AddItem(archive), 0);
    }
    void TearDown() override {
        // Windows are ended and pending events run before the host is reset, so an editor left
        // open by a test goes while the item whose database it shows still exists.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<platform::Window*>(window)) open->Quit();
        test_support::ProcessPending();
        host_.reset();
        qputenv("XDG_RUNTIME_DIR", saved_);
    }

    platform::DeskbarReplicant* Item() { return host_->Item(); }
    // Chooses item in the icon's menu.
    void Choose(const QString& item, const QString& alertButton = "") {
        // This user serves a single click and is gone when Choose returns. Tests that look at the
        // menu's position, its items or the alert make their own User instead.
        User user(item, alertButton);
        Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    }
    // Makes another window the active one.
    void ActivateAnother(QWidget* other) {
        other->show();
        other->activateWindow();
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(test_support::WaitUntil([&] { return QApplication::activeWindow() == other; }));
    }
    // Opens the editor and posts command to it; once up() yields the window the command
    // brought up, chooses Exit and answers "Yes". True when the item was asked to go
    // after the editor and that window were gone. A window still up after 4 seconds is
    // ended by the test (which then fails) rather than left to hang it.
    bool ExitWhileUp(uint32_t command, const std::function<QWidget*()>& up) {
        Choose("Edit");
        QPointer<platform::Window> editor = platform::Window::FindByTitle("Tocsinet editor");
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return false;
        }
        // QPointers turn null when their window is deleted, which is how the code below tells that
        // a window is gone and not merely hidden.
        QPointer<QWidget> window;
        bool goneFirst = false;
        // As the connection's context object, watch ends the connection when this function
        // returns, so the lambda cannot touch locals that no longer exist.
        QObject watch;
        QObject::connect(host_.get(), &platform::DeskbarHost::QuitRequested, &watch,
                         [&] { goneFirst = editor.isNull() && window.isNull(); });
        std::unique_ptr<User> user;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A null result from up() means not yet, and the next tick tries again. After the
            // first window, up() is not called any more.
            if (user || !(window = up())) return;
            // DeliverMouseDown runs the menu's event loop inside this slot, so polling stops and
            // the user is in place before the click.
            poll.stop();
            user = std::make_unique<User>("Exit", "Yes");
            Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
        });
        poll.start(10);
        bool outlivedExit = false;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] {
            if (!window) return;
            outlivedExit = true;
            if (auto* dialog = qobject_cast<BDialog*>(window)) dialog->EndDialog(DIALOG_CANCEL);
            if (auto* panel = qobject_cast<QDialog*>(window)) panel->reject();
        });
        // Four seconds lies inside the five second wait below, so a stuck window is cancelled
        // while that wait is still running and can end normally.
        giveUp.start(4000);
        // Posted rather than called, so the command is handled from the wait below, with both
        // timers already running. A modal dialog or panel opened by it then cannot keep Exit from
        // being chosen.
        editor->PostMessage(platform::Message(command));
        // quitRequests_ is not set back here, so this helper suits one Exit per test: a second
        // call would find the count at 1 already.
        const bool asked = test_support::WaitUntil([&] { return quitRequests_ == 1; }, 5000);
        EXPECT_TRUE(asked) << "the item was never asked to go";
        EXPECT_FALSE(outlivedExit) << "the window stayed up after Exit";
        return asked && goneFirst && !outlivedExit;
    }
    static int CountWindows(const QString& title) {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == title) ++count;
        return count;
    }

    RemindersHome home_;
    QTemporaryDir runtime_;
    QByteArray saved_;
    std::unique_ptr<platform::DeskbarHost> host_;
    int quitRequests_ = 0;
};

TEST_F(ReplicantMenuTest, TheSecondaryButtonOpensTheMenuLeftOfThePointer) {
    User user("", "");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    // The pointer is at x 300 and the menu at 280, which is 20 pixels to the left at the same
    // height.
    EXPECT_EQ(user.menuAt, QPoint(280, 200));
    EXPECT_EQ(user.menuItems, QStringList({"Edit", "About", "Exit"}));
    EXPECT_EQ(quitRequests_, 0);
}

TEST_F(ReplicantMenuTest, TheMenuHasASeparatorBeforeExit) {
    QStringList items;
    // User leaves separators out of its list, so this test reads the menu with a callback of its
    // own. It is scheduled before the click because the click returns only once the menu has
    // closed.
    QTimer::singleShot(20, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? "-" : action->text());
        QMetaObject::invokeMethod(menu, &QWidget::close, Qt::QueuedConnection);
    });
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    EXPECT_EQ(items, QStringList({"Edit", "About", "-", "Exit"}));
}

TEST_F(ReplicantMenuTest, EditOpensOneEditorOnTheItemsDatabase) {
    Choose("Edit");
    QPointer<platform::Window> editor = platform::Window::FindByTitle("Tocsinet editor");
    ASSERT_TRUE(editor);
    EXPECT_NE(dynamic_cast<ReminderListWindow*>(editor.data()), nullptr);
    EXPECT_TRUE(editor->isVisible());
    auto* list = editor->findChild<platform::ColumnListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CountItems(), 1) << "the editor lists the item's reminders";

    // With another window active, the check below can pass only if Edit really activates the
    // editor again. Otherwise the editor might simply have stayed in front.
    QWidget other;
    ActivateAnother(&other);
    Choose("Edit");
    EXPECT_EQ(CountWindows("Tocsinet editor"), 1);
    EXPECT_TRUE(test_support::WaitUntil([&] { return QApplication::activeWindow() == editor; }))
        << "the open editor comes to the front";
    EXPECT_EQ(quitRequests_, 0);

    // A minimised editor comes back.
    editor->showMinimized();
    test_support::ProcessPending();
    ASSERT_TRUE(editor->isMinimized());
    Choose("Edit");
    EXPECT_FALSE(editor->isMinimized());
    EXPECT_TRUE(editor->isVisible());

    editor->Quit();
    // The old editor has to be deleted first; after that, the count of 1 at the end can only be a
    // newly opened one.
    ASSERT_TRUE(test_support::WaitUntil([&] { return editor.isNull(); }));
    Item()->Pulse();  // the item's database is still there and in use
    Choose("Edit");
    EXPECT_EQ(CountWindows("Tocsinet editor"), 1);
}

TEST_F(ReplicantMenuTest, AboutOpensOneAboutBox) {
    Choose("About");
    QPointer<platform::Window> about = platform::Window::FindByTitle("About...");
    ASSERT_TRUE(about);
    EXPECT_NE(dynamic_cast<AboutBox*>(about.data()), nullptr);
    // As with the editor, focus is taken away first so that the second About has to bring the
    // existing box forward.
    QWidget other;
    ActivateAnother(&other);
    Choose("About");
    EXPECT_EQ(CountWindows("About..."), 1);
    EXPECT_TRUE(test_support::WaitUntil([&] { return QApplication::activeWindow() == about; }));
    about->showMinimized();
    test_support::ProcessPending();
    Choose("About");
    EXPECT_FALSE(about->isMinimized());
}

TEST_F(ReplicantMenuTest, ThePrimaryButtonDoesNothing) {
    User user("Exit", "Yes");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::LeftButton);
    // The condition never holds, so this waits the full 50 ms, about five ticks of the user's 10
    // ms timer. A menu that opened late would still be noticed.
    test_support::WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(user.menuItems.isEmpty());
    EXPECT_FALSE(user.alertSeen);
    EXPECT_EQ(quitRequests_, 0);
}

TEST_F(ReplicantMenuTest, ExitAnsweredNoKeepsEverythingRunning) {
    User user("Exit", "No");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    // No wait is needed: the alert is shown and answered before DeliverMouseDown returns.
    EXPECT_TRUE(user.alertSeen);
    EXPECT_EQ(quitRequests_, 0);
    EXPECT_TRUE(host_->HasItem());
}

TEST_F(ReplicantMenuTest, ExitAnsweredYesClosesTheEditorAndThenRemovesTheItem) {
    Choose("Edit");
    QPointer<platform::Window> editor = platform::Window::FindByTitle("Tocsinet editor");
    ASSERT_TRUE(editor);
    bool editorGoneFirst = false;
    QObject::connect(host_.get(), &platform::DeskbarHost::QuitRequested,
                     [&] { editorGoneFirst = editor.isNull(); });
    User user("Exit", "Yes");
    Item()->DeliverMouseDown(QPoint(300, 200), Qt::RightButton);
    EXPECT_TRUE(user.alertSeen);
    ASSERT_TRUE(test_support::WaitUntil([&] { return quitRequests_ == 1; }));
    EXPECT_TRUE(editorGoneFirst) << "the item, and its database, went while the editor was open";
}

// Exit chosen while the editor waits in its "Add" dialog: the dialog ends as a cancel,
// the editor closes, and only then does the item go; nothing is written.
TEST_F(ReplicantMenuTest, ExitWhileTheEditorHasADialogOpenCancelsItFirst) {
    EXPECT_TRUE(ExitWhileUp(ReminderListWindow::MSG_REMINDER_ADD, []() -> QWidget* {
        platform::Window* dialog = platform::Window::FindByTitle("Add a reminder");
        if (!dialog || !dialog->isVisible()) return nullptr;
        // With a message filled in, a dialog that ended as accepted would have something to store,
        // so the unchanged count tells more than it would with an empty field.
        if (auto* message = dialog->findChild<QLineEdit*>()) message->setText("never stored");
        return dialog;
    }));
    // The one slot is the reminder added in SetUp.
    EXPECT_EQ(home_.SlotCount(), 1) << "the cancelled dialog added nothing";
}

// Exit chosen while the editor's page set-up panel is up: the panel ends as a cancel,
// nothing is printed, and the editor is gone before the item goes.
TEST_F(ReplicantMenuTest, ExitWhileAPrintPanelIsUpCancelsItAndPrintsNothing) {
    const QString pdf = QString::fromStdString(home_.File("list.pdf"));
    pdf_page::PrintJobsTo(pdf);
    QStringList panels;
    const bool gone = ExitWhileUp(ReminderListWindow::MSG_REMINDER_PRINT, [&]() -> QWidget* {
        auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible()) return nullptr;
        // ExitWhileUp stops asking after the first panel returned here, so the list ends up with
        // one entry.
        panels << panel->metaObject()->className();
        return panel;
    });
    // The factory is set through a free function, not through the fixture, so it is cleared here
    // to keep it from reaching later tests.
    platform::SetPrinterFactory(nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(panels, QStringList({"QPageSetupDialog"}));
    EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
