/*
 * Checks the layout of BDialog, the ways a modal run can end, and what its caller can do
 * meanwhile. DoModal blocks the test, so RunModal queues an action first, and the dialog's own
 * event loop runs it. The action posts messages, clicks or sends keys, and DoModal then returns
 * the result. A dialog destroys itself after its run, so the tests watch it through a QPointer and
 * count OnOK calls in a shared counter. An action must see to it that the dialog ends, or the test
 * hangs.
 */
#include "util/b_dialog.h"

#include "platform/fonts.h"
#include "platform/support/gui_application.h"
#include "util/drawing_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using platform::Message;
using test_support::WaitUntil;

// A dialog whose answers to OnOK and HandleMessage the test chooses, with a text box.
class TestDialog : public BDialog {
public:
    // QRect includes both corner points, so this frame is 251 wide and 101 high.
    explicit TestDialog(uint16_t flags = DIALOG_OK_BUTTON | DIALOG_CANCEL_BUTTON,
                        const QRect& frame = QRect(QPoint(100, 80), QPoint(350, 180)))
        : BDialog(frame, "Test dialog", flags) {
        edit = new QLineEdit(TopView);
        edit->setGeometry(10, 10, 100, 20);
    }

    int32_t OnOK() override {
        ++*okCalls;
        return okAnswer;
    }
    int32_t HandleMessage(Message& message) override {
        // EndDialog sets a result of the subclass's own. The return value is still handleAnswer, 0
        // by default, so the dialog ends by the call and not by the answer.
        if (message.what == 77) EndDialog(77);
        return handleAnswer;
    }

    QWidget* Top() const { return TopView; }
    float Height() const { return FontHeight; }

    QLineEdit* edit;
    int32_t okAnswer = 1;
    int32_t handleAnswer = 0;
    // A test keeps its own copy of the pointer and can read the count when the dialog is gone.
    std::shared_ptr<int> okCalls = std::make_shared<int>(0);  // outlives the dialog
};

// Runs the dialog modally from the test itself; act runs once the dialog is up.
uint32_t RunModal(TestDialog* dialog, const std::function<void(TestDialog*)>& act) {
    QPointer<TestDialog> alive(dialog);
    // Must be queued before DoModal, which does not return until the dialog ends. The zero timer
    // fires once the modal loop runs, and the QPointer skips the action if the dialog has gone by
    // then.
    QTimer::singleShot(0, [=] {
        if (alive) act(alive);
    });
    return dialog->DoModal();
}

// The message is queued, not handled at once, so two posts in a row are handled in that order
// after the action has returned.
void Post(TestDialog* d, uint32_t what) { d->PostMessage(Message(what)); }

class BDialogTest : public test_support::GuiTest {};

// Both buttons are as wide as "  Cancel  " and 1.5 font heights high, 10 from the right edge and
// 20 from the bottom. With a width of 60, Cancel spans 180 to 240 and Ok 110 to 170. Ok keeps that
// place when there is no Cancel button.
TEST_F(BDialogTest, ButtonsSitInTheLowerRightCorner) {
    const float fontHeight = GetFontHeight(platform::BoldFont());
    const double h = 1.5 * fontHeight;
    struct Case {
        uint16_t flags;
        bool ok, cancel;
    };
    for (const Case& c :
         {Case{3, true, true}, Case{1, true, false}, Case{2, false, true}, Case{0, false, false}}) {
        auto* dialog = new TestDialog(c.flags);
        const double w = QFontMetricsF(dialog->Top()->font()).horizontalAdvance("  Cancel  ");
        const QRect bounds = dialog->rect();  // (0, 0, 250, 100)
        auto* ok = dialog->findChild<QPushButton*>("Ok button");
        auto* cancel = dialog->findChild<QPushButton*>("cancel button");
        EXPECT_EQ(dialog->Height(), fontHeight);
        ASSERT_EQ(ok != nullptr, c.ok) << c.flags;
        ASSERT_EQ(cancel != nullptr, c.cancel) << c.flags;
        const int bottom = bounds.bottom() - 20;
        // The lower edge is 100 - 20 = 80; a font height of 16 would put the upper edge at 80 - 24
        // = 56.
        const int top = static_cast<int>(std::lround(bottom - h));
        if (ok) {
            const double left = bounds.right() - 2 * (w + 10);
            EXPECT_EQ(ok->geometry(),
                      QRect(QPoint(std::lround(left), top), QPoint(std::lround(left + w), bottom)));
            EXPECT_EQ(ok->text(), "Ok");
            EXPECT_TRUE(ok->isDefault());
        }
        if (cancel) {
            EXPECT_EQ(cancel->geometry(), QRect(QPoint(std::lround(bounds.right() - w - 10), top),
                                                QPoint(bounds.right() - 10, bottom)));
            EXPECT_EQ(cancel->text(), "Cancel");
            EXPECT_FALSE(cancel->isDefault());
        }
        dialog->Quit();
    }
    test_support::ProcessPending();
}

TEST_F(BDialogTest, TopViewFillsTheWindowInGrayAndButtonsFollowTheirEdges) {
    auto* dialog = new TestDialog;
    auto* ok = dialog->findChild<QPushButton*>("Ok button");
    auto* cancel = dialog->findChild<QPushButton*>("cancel button");
    const QRect okBefore = ok->geometry(), cancelBefore = cancel->geometry();
    dialog->resize(400, 300);  // as subclasses do after construction
    QImage image = dialog->grab().toImage();
    EXPECT_EQ(dialog->Top()->geometry(), dialog->rect());
    EXPECT_EQ(dialog->Top()->objectName(), "top view");
    // Both points lie outside the original 251 by 101 area, so they are gray only if the top view
    // has grown with the window.
    EXPECT_EQ(image.pixel(5, 295), qRgb(216, 216, 216));
    EXPECT_EQ(image.pixel(395, 5), qRgb(216, 216, 216));
    // "Ok" keeps its distance from the left and bottom edges, "Cancel" from the right and bottom.
    EXPECT_EQ(ok->geometry(), okBefore.translated(0, 300 - 101));
    // The window grows by 400 - 251 = 149 across and 300 - 101 = 199 down. Cancel moves by both,
    // Ok only down, so the gap between them widens.
    EXPECT_EQ(cancel->geometry(), cancelBefore.translated(400 - 251, 300 - 101));
    dialog->Quit();
    test_support::ProcessPending();
}

TEST_F(BDialogTest, DoModalReturnsHowTheDialogEnded) {
    struct Case {
        const char* name;
        std::function<void(TestDialog*)> act;
        uint32_t result;
        int okCalls;
    };
    const std::vector<Case> cases = {
        {"Ok", [](TestDialog* d) { Post(d, DIALOG_OK); }, DIALOG_OK, 1},
        {"Cancel", [](TestDialog* d) { Post(d, DIALOG_CANCEL); }, DIALOG_CANCEL, 0},
        {"Ok refused, then Cancel",
         [](TestDialog* d) {
             // Cancel is queued behind the refused Ok. If the refusal did not hold, the result
             // would be DIALOG_OK; if it does, the Cancel ends the run. The count of 1 shows that
             // OnOK was asked.
             d->okAnswer = 0;
             Post(d, DIALOG_OK);
             Post(d, DIALOG_CANCEL);
         },
         DIALOG_CANCEL, 1},
        {"OnOK must answer exactly 1",
         [](TestDialog* d) {
             d->okAnswer = 2;
             Post(d, DIALOG_OK);
             Post(d, DIALOG_CANCEL);
         },
         DIALOG_CANCEL, 1},
        {"HandleMessage 2 ends with Ok, without OnOK",
         [](TestDialog* d) {
             // An answer of 2 ends the dialog with DIALOG_OK directly, so OnOK has no chance to
             // refuse and its count stays 0.
             d->handleAnswer = 2;
             Post(d, 1020);
         },
         DIALOG_OK, 0},
        {"HandleMessage 1 keeps it open",
         [](TestDialog* d) {
             // An answer of 1 does not end the run, and the DIALOG_OK that follows still reaches
             // OnOK although handleAnswer is unchanged.
             d->handleAnswer = 1;
             Post(d, 1020);
             Post(d, DIALOG_OK);
         },
         DIALOG_OK, 1},
        {"unhandled messages keep it open",
         [](TestDialog* d) {
             Post(d, 1021);
             Post(d, DIALOG_CANCEL);
         },
         DIALOG_CANCEL, 0},
        {"a subclass's own result", [](TestDialog* d) { Post(d, 77); }, 77, 0},
        {"close box", [](TestDialog* d) { d->close(); }, DIALOG_CANCEL, 0},
        {"Ok button", [](TestDialog* d) { d->findChild<QPushButton*>("Ok button")->click(); },
         DIALOG_OK, 1},
        {"Cancel button",
         [](TestDialog* d) { d->findChild<QPushButton*>("cancel button")->click(); }, DIALOG_CANCEL,
         0},
        {"Enter on the focused Cancel button",
         [](TestDialog* d) {
             // The key goes to the focused button, which must win over Ok although Ok is the
             // default button.
             auto* cancel = d->findChild<QPushButton*>("cancel button");
             cancel->setFocus();
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(cancel, &enter);
         },
         DIALOG_CANCEL, 0},
    };
    for (const Case& c : cases) {
        auto* dialog = new TestDialog;
        QPointer<TestDialog> alive(dialog);
        // Copied before the run, because the dialog may be gone when DoModal returns.
        std::shared_ptr<int> okCalls = dialog->okCalls;
        EXPECT_EQ(RunModal(dialog, c.act), c.result) << c.name;
        EXPECT_EQ(*okCalls, c.okCalls) << c.name;
        // Destruction may come later than the return of DoModal, so the test runs the event loop
        // until the pointer is cleared.
        EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); })) << c.name << ": not destroyed";
    }
}

TEST_F(BDialogTest, EnterPressesOk) {
    // With 0 OnOK refuses and the dialog must stay open; with 1 Enter ends it.
    for (int32_t answer : {0, 1}) {
        auto* dialog = new TestDialog;
        QPointer<TestDialog> alive(dialog);
        bool openAfterEnter = false;
        uint32_t result = RunModal(dialog, [&](TestDialog* d) {
            d->okAnswer = answer;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(d->edit, &enter);  // the text box passes Enter on
            // Looks one turn of the event loop later, when the key has had its effect. If the
            // dialog is still open it has to be cancelled here, or DoModal would never return.
            QTimer::singleShot(0, [&, d] {
                openAfterEnter = d->isVisible();
                EXPECT_EQ(*d->okCalls, 1);
                if (openAfterEnter) Post(d, DIALOG_CANCEL);
            });
        });
        EXPECT_EQ(result, answer == 1 ? DIALOG_OK : DIALOG_CANCEL);
        EXPECT_EQ(openAfterEnter, answer != 1);
        WaitUntil([&] { return alive.isNull(); });
    }

    // Without an Ok button Enter does nothing.
    auto* dialog = new TestDialog(DIALOG_CANCEL_BUTTON);
    uint32_t result = RunModal(dialog, [](TestDialog* d) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d->edit, &enter);
        QTimer::singleShot(0, [d] {
            EXPECT_EQ(*d->okCalls, 0);
            Post(d, DIALOG_CANCEL);
        });
    });
    EXPECT_EQ(result, DIALOG_CANCEL);
    test_support::ProcessPending();
}

TEST_F(BDialogTest, EscapePressesCancel) {
    auto* dialog = new TestDialog;
    QPointer<TestDialog> alive(dialog);
    uint32_t result = RunModal(dialog, [](TestDialog* d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d->edit, &escape);  // the text box passes Escape on
        // Escape is expected to end the dialog, which may then be destroyed before the timer
        // fires, so the timer holds a QPointer. If Escape fails, the posted Ok turns a hang into a
        // wrong result.
        QPointer<TestDialog> still(d);
        QTimer::singleShot(0, [still] {
            if (still && still->isVisible()) Post(still, DIALOG_OK);  // Escape did nothing
        });
    });
    EXPECT_EQ(result, DIALOG_CANCEL);
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }));

    // Without a Cancel button Escape leaves the dialog open.
    auto* okOnly = new TestDialog(DIALOG_OK_BUTTON);
    bool openAfterEscape = false;
    result = RunModal(okOnly, [&](TestDialog* d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d->edit, &escape);
        QTimer::singleShot(0, [&, d] {
            openAfterEscape = d->isVisible();
            Post(d, DIALOG_OK);
        });
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, DIALOG_OK);
    test_support::ProcessPending();
}

// The action deletes the dialog inside its own modal loop. DoModal must then return without
// reading the dead object's members, and a run cut short in this way counts as cancelled.
TEST_F(BDialogTest, ResultSurvivesTheDialogBeingDestroyedDuringTheRun) {
    auto* dialog = new TestDialog;
    EXPECT_EQ(RunModal(dialog, [](TestDialog* d) { delete d; }), DIALOG_CANCEL);

    dialog = new TestDialog(0);  // no buttons: ends only by a message, a subclass or the close box
    QPointer<TestDialog> alive(dialog);
    EXPECT_EQ(RunModal(dialog,
                       [](TestDialog* d) { d->PostMessage(Message(platform::B_QUIT_REQUESTED)); }),
              DIALOG_CANCEL);
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }));
}

// The editor's part: a window that runs a dialog from its message handler and paints.
class CallerWindow : public platform::Window {
public:
    CallerWindow() : Window(QRect(QPoint(50, 50), QPoint(449, 349)), "Tocsinet editor") {}

    // Logs each message on arrival and starts a dialog for 1001. The timer samples the dialog's
    // state from inside the modal loop, since the handler itself stands still in DoModal until the
    // dialog ends.
    void MessageReceived(Message& message) override {
        log.push_back(message.what);
        if (message.what != 1001) return;
        auto* dialog = new TestDialog;
        QPointer<TestDialog> alive(dialog);
        QTimer::singleShot(0, [this, alive] {
            if (!alive) return;
            running.parent = alive->parentWidget();
            running.modality = alive->windowModality();
            running.dialogIsActiveModal = QApplication::activeModalWidget() == alive.data();
            // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
            running.fixed =
                alive->minimumSize() == alive->size() && alive->maximumSize() == alive->size();
            running.frame = alive->geometry();
            PostMessage(Message(1002));  // held until the dialog has ended
            PostMessage(Message(1003));
            // Only the dialog's modal loop runs until the timer fires.
            const int paintsBefore = paints;
            update();
            // Gives the window 100 ms to repaint, then compares the counts before it posts the Ok
            // that ends the dialog. Posting Ok first could end the modal loop before the repaint.
            QTimer::singleShot(100, [this, alive, paintsBefore] {
                repainted = paints > paintsBefore;
                if (alive) alive->PostMessage(Message(DIALOG_OK));
            });
        });
        dialogResult = dialog->DoModal();
        // The 0 marks the return of DoModal in the log, so the order of the later messages can be
        // checked against it.
        log.push_back(0);  // DoModal returned
    }

    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }

    // The defaults are values that the test rejects, so it also fails if the timer never filled
    // them in.
    struct {
        const QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        bool dialogIsActiveModal = false;
        bool fixed = false;
        QRect frame;
    } running;
    std::vector<uint32_t> log;
    uint32_t dialogResult = 0;
    int paints = 0;
    bool repainted = false;
};

TEST_F(BDialogTest, CallerIsBlockedButKeepsRepainting) {
    auto* caller = new CallerWindow;
    caller->show();
    // Waits for the first paint, so that a later one counts as a repaint and not as the window's
    // first appearance.
    WaitUntil([&] { return caller->paints > 0; });
    caller->PostMessage(Message(1001));
    // Four entries are due: 1001, the 0 marker, 1002 and 1003.
    ASSERT_TRUE(WaitUntil([&] { return caller->log.size() == 4; }));

    EXPECT_EQ(caller->dialogResult, DIALOG_OK);
    EXPECT_EQ(caller->running.parent, caller);
    EXPECT_EQ(caller->running.modality, Qt::WindowModal);
    EXPECT_TRUE(caller->running.dialogIsActiveModal);
    EXPECT_TRUE(caller->running.fixed);
    // The dialog has a parent but is a window of its own, so its frame is in screen coordinates
    // and is not shifted by the caller's place at (50, 50).
    EXPECT_EQ(caller->running.frame, QRect(QPoint(100, 80), QPoint(350, 180)));
    EXPECT_TRUE(caller->repainted);
    // The messages posted meanwhile came after the handler had finished, in order.
    EXPECT_EQ(caller->log, (std::vector<uint32_t>{1001, 0, 1002, 1003}));
    // The dialog was a child of the caller, so a surviving one would be found here.
    EXPECT_EQ(caller->findChild<TestDialog*>(), nullptr) << "the dialog was not destroyed";
    caller->Quit();
    test_support::ProcessPending();
}

}  // namespace
