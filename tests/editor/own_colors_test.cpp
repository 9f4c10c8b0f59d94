// The editor's windows under a dark desktop theme, and how they are decorated: every
// widget on one of our fixed colours draws with our own text colours, and dialogs, alerts
// and the About box offer a close box only.
#include "editor/about_box.h"
#include "editor/options_dialog.h"
#include "editor/reminder_dialog.h"
#include "editor/reminder_list_window.h"
#include "editor/support/editor_fixture.h"
#include "platform/column_list_view.h"
#include "util/drawing_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

using editor_test::Reminder;
using test_support::ProcessPending;

// A dark theme as desktops hand it to Qt: near-white text on near-black.
QPalette DarkPalette() {
    QPalette dark;
    const QColor back(0x2b, 0x2b, 0x2b), text(0xee, 0xee, 0xee);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, back);
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        dark.setColor(role, text);
    dark.setColor(QPalette::Highlight, QColor(0xff, 0xff, 0xff));
    return dark;
}

class OwnColorsTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        saved_ = QApplication::palette();
        QApplication::setPalette(DarkPalette());
    }
    void TearDown() override {
        for (QWidget* window : windows_)
            if (window) window->close();
        ProcessPending();
        QApplication::setPalette(saved_);
    }
    // Every label, radio button and check box of window draws black text on a light
    // background, whatever the theme says.
    static void ExpectReadable(QWidget* window) {
        int checked = 0;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QRadioButton*>(widget) &&
                !qobject_cast<QCheckBox*>(widget))
                continue;
            const QPalette& p = widget->palette();
            const QColor text = p.color(QPalette::Active, QPalette::WindowText);
            const QColor back = p.color(QPalette::Active, QPalette::Window);
            const QString name = widget->metaObject()->className() + QStringLiteral(" ") +
                                 widget->property("text").toString();
            // Warnings keep their own colour (red); everything else is black.
            EXPECT_LT(text.lightness(), 100) << name.toStdString();
            EXPECT_GT(back.lightness(), 150) << name.toStdString();
            ++checked;
        }
        EXPECT_TRUE(checked > 0 || !window->findChildren<QLabel*>().isEmpty() ||
                    window->findChild<platform::ColumnListView*>());
    }

    // Makes the four windows the tests look at, none of them shown: a Reminder dialog, the
    // Options dialog, the About box and the editor on file.
    void MakeWindows() {
        reminder = new ReminderDialog(100, 100, "Add a reminder", &record_,
                                      DIALOG_OK_BUTTON | DIALOG_CANCEL_BUTTON);
        options = new OptionsDialog(100, 100, home_.filePath("Tocsinet.ini").toUtf8().constData(),
                                    nullptr);
        about = new AboutBox(200, 200, "About...", "Tocsinet", "1.1b", "Quillfen", "(c)", "www",
                             nullptr);
        editor = new ReminderListWindow("Tocsinet editor", file.Database(),
                                        "/nonexistent/Tocsinet.ini", "/nonexistent/help.html");
        windows_ = {reminder, options, about, editor};
    }

    editor_test::RemindersFile file;
    ReminderDialog* reminder = nullptr;
    OptionsDialog* options = nullptr;
    AboutBox* about = nullptr;
    ReminderListWindow* editor = nullptr;
    std::vector<QPointer<QWidget>> windows_;

private:
    REMINDER_DATA record_ = {};
    QTemporaryDir home_;
    QPalette saved_;
};

TEST_F(OwnColorsTest, DialogsAndTheEditorReadTheSameUnderADarkTheme) {
    file.Add(Reminder(FREQ_DAILY, "Stand-up", 9, 30));
    MakeWindows();
    reminder->show();
    options->show();
    ProcessPending();
    for (QWidget* window : windows_) ExpectReadable(window);

    // The entry boxes and the list's selection strip use our colours too.
    auto* list = editor->findChild<platform::ColumnListView*>();
    EXPECT_LT(list->palette().color(QPalette::Text).lightness(), 100);
    EXPECT_LT(list->palette().color(QPalette::Highlight).lightness(), 128);
    EXPECT_GT(list->palette().color(QPalette::Base).lightness(), 200);
    for (QLineEdit* box : reminder->findChildren<QLineEdit*>()) {
        EXPECT_GT(box->palette().color(QPalette::Active, QPalette::Base).lightness(), 200);
        EXPECT_LT(box->palette().color(QPalette::Active, QPalette::Text).lightness(), 100);
    }
}

// The flags of the alert ask brings up, read while it is up; it is then answered.
Qt::WindowFlags FlagsOfAlert(const std::function<void()>& ask) {
    Qt::WindowFlags flags;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        flags = box->windowFlags();
        box->buttons().last()->click();
    });
    ask();
    EXPECT_TRUE(seen) << "no alert came up";
    return flags;
}

TEST_F(OwnColorsTest, DialogsAlertsAndTheAboutBoxHaveACloseBoxOnlyAndTheEditorNoMaximise) {
    MakeWindows();
    const struct {
        const char* window;
        Qt::WindowFlags flags;
    } floating[] = {
        {"Reminder dialog", reminder->windowFlags()},
        {"Options", options->windowFlags()},
        {"About box", about->windowFlags()},
        {"Delete question", FlagsOfAlert([] { AskYesNo("Delete 2 reminders?"); })},
        {"message box", FlagsOfAlert([] { MessageBox("You must enter a reminder message!"); })},
    };
    for (const auto& c : floating) {
        EXPECT_EQ(c.flags & Qt::WindowType_Mask, Qt::Dialog) << c.window << ": a floating window";
        EXPECT_TRUE(c.flags & Qt::WindowCloseButtonHint) << c.window;
        EXPECT_FALSE(c.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << c.window;
    }
    const Qt::WindowFlags flags = editor->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // After the dialog widened for its controls, Ok and Cancel are still 9 pixels apart.
    auto* ok = reminder->findChild<QPushButton*>("Ok button");
    auto* cancel = reminder->findChild<QPushButton*>("cancel button");
    reminder->show();
    ProcessPending();
    EXPECT_EQ(cancel->geometry().left() - ok->geometry().right() - 1, 9);
    EXPECT_EQ(reminder->width() - 1 - cancel->geometry().right(), 10);
}

}  // namespace
