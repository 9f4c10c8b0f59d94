/*
 * Drives the file panel as a user would and checks what its target window receives. Choosing a
 * file must post one message with the file's path to the window, and cancelling must post none.
 * The panel's dialog belongs to the window's lifetime, so the last test destroys the window first.
 */
#include "platform/file_panel.h"

#include "platform/support/gui_application.h"
#include "platform/window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using test_support::ProcessPending;
using test_support::WaitUntil;

class Target : public platform::Window {
public:
    Target() : platform::Window(QRect(100, 100, 300, 200), QStringLiteral("target")) {}
    // Keeps a copy of each message, so a test can inspect it after delivery.
    void MessageReceived(platform::Message& message) override { received.push_back(message); }
    std::vector<platform::Message> received;
};

class FilePanelTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        target_ = std::make_unique<Target>();
        target_->show();
        sound_ = dir_.filePath(QStringLiteral("bell.wav"));
        // The panel accepts existing files only, so the file has to be on disk before its name is
        // typed.
        QFile file(sound_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    // Types path into the panel's name box and presses Enter, as a user would.
    static void Choose(QFileDialog* dialog, const QString& path) {
        ProcessPending();  // the panel comes up before the user types into it
        // This is the object name inside Qt's own file dialog; a native dialog would have no such
        // child and the assertion would fail.
        QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    QTemporaryDir dir_;
    QString sound_;
    std::unique_ptr<Target> target_;
};

TEST_F(FilePanelTest, TheChosenFileArrivesAsRefsReceived) {
    const QString link = dir_.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(sound_, link));
    for (const QString& path : {sound_, link}) {
        // Both rounds share one target, and the message of the first would satisfy the wait of the
        // second.
        target_->received.clear();
        platform::FilePanel panel(target_.get());
        panel.Show();
        ASSERT_TRUE(panel.Dialog()->isVisible());
        EXPECT_EQ(panel.Dialog()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel.Dialog()->fileMode(), QFileDialog::ExistingFile);
        // The panel opens in the home folder, yet the file lies elsewhere; typing an absolute path
        // makes the starting folder irrelevant.
        EXPECT_EQ(panel.Dialog()->directory(), QDir::home());
        Choose(panel.Dialog(), path);
        ASSERT_TRUE(WaitUntil([&] { return !target_->received.empty(); }));
        ASSERT_EQ(target_->received.size(), 1u);
        const platform::Message& message = target_->received[0];
        EXPECT_EQ(message.what, platform::B_REFS_RECEIVED);
        QString ref;
        ASSERT_TRUE(message.FindRef(QStringLiteral("refs"), &ref));
        EXPECT_EQ(ref, path);  // a link is handed over as the link
        EXPECT_FALSE(panel.Dialog()->isVisible());
    }
}

TEST_F(FilePanelTest, CancellingPostsNothing) {
    platform::FilePanel panel(target_.get());
    panel.Show();
    panel.Dialog()->reject();
    // Lets a message that was wrongly posted arrive, so that the empty list means something.
    ProcessPending();
    EXPECT_TRUE(target_->received.empty());
    EXPECT_FALSE(panel.Dialog()->isVisible());
}

TEST_F(FilePanelTest, APanelOutlivedByItsWindowIsGoneWithIt) {
    auto panel = std::make_unique<platform::FilePanel>(target_.get());
    // Destroys the window while the panel object lives on; the panel must then report a null
    // dialog instead of a dangling pointer.
    target_.reset();
    EXPECT_EQ(panel->Dialog(), nullptr);
    panel.reset();  // deleting it now touches nothing
}

}  // namespace
