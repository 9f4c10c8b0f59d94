/*
 * Runs a dialog in a nested event loop and hands its answer back to the caller. Button clicks
 * arrive as messages in MessageReceived, which consults OnOK or HandleMessage and finishes through
 * EndDialog; that stores the answer, hides the window and quits the loop that DoModal waits in.
 * The answer sits in shared memory, so DoModal can still read it if the dialog is destroyed while
 * the loop runs. Button positions are worked out from those recorded in the constructor.
 */
#include "util/b_dialog.h"

#include "platform/fonts.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace {

QPoint RoundedPoint(double x, double y) {
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// The parent widget owns the button and destroys it with itself, so the returned pointer must not
// be deleted.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* label, const QRect& frame) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    return button;
}

}  // namespace

BDialog::BDialog(const QRect& frame, const char* title, uint16_t flags)
    : platform::Window(frame, QString::fromUtf8(title)),
      Result(std::make_shared<uint32_t>(DIALOG_CANCEL)),
      ButtonFlags(flags) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    TopView = new QWidget(this);
    TopView->setObjectName("top view");
    TopView->setGeometry(rect());
    UseOwnColors(TopView, gray);
    TopView->setAutoFillBackground(true);

    FontHeight = GetFontHeight(platform::BoldFont());
    const double h = 1.5 * FontHeight;
    const double w = QFontMetricsF(TopView->font()).horizontalAdvance("  Cancel  ");
    const QRect bounds = rect();
    // Room for two buttons is kept even when one is asked for, so "Ok" alone stands in the left
    // place. With a window 300 wide and w = 50, left is 299 - 120 = 179: "Ok" spans 179 to 229,
    // "Cancel" 239 to 289.
    double left = bounds.right() - 2 * (w + 10);
    const double bottom = bounds.bottom() - 20;
    const double top = bottom - h;

    if (ButtonFlags & DIALOG_OK_BUTTON) {
        OkButton = MakeButton(TopView, "Ok button", "Ok",
                              QRect(RoundedPoint(left, top), RoundedPoint(left + w, bottom)));
        OkButton->setDefault(true);
        // While another button has the focus, Enter presses that one: Ok then stops
        // looking like the default, so the focus shows on every button.
        FocusWatch =
            connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                // now is null when the focus leaves the application; the default button then stays
                // as it was.
                if (!now || now->window() != this) return;
                OkButton->setDefault(!qobject_cast<QPushButton*>(now) || now == OkButton);
            });
        PostOnClick(OkButton, platform::Message(DIALOG_OK));
        OkOrigin = OkButton->pos();
    }
    if (ButtonFlags & DIALOG_CANCEL_BUTTON) {
        left += w + 10;
        CancelButton = MakeButton(TopView, "cancel button", "Cancel",
                                  QRect(RoundedPoint(left, top), RoundedPoint(left + w, bottom)));
        PostOnClick(CancelButton, platform::Message(DIALOG_CANCEL));
        CancelOrigin = CancelButton->pos();
    }
    BuiltSize = size();
}

BDialog::~BDialog() {
    disconnect(FocusWatch);  // the buttons' destruction moves the focus too
    *Result = DIALOG_CANCEL;
    // Without this, a dialog destroyed during its modal run would leave DoModal waiting for good.
    if (ModalLoop) ModalLoop->quit();
}

uint32_t BDialog::DoModal() {
    // The window whose handler called us is blocked until the dialog ends: it repaints
    // (the nested loop handles its paint events) but takes no input and no messages.
    const platform::CurrentWindowHold caller;
    if (caller.Target()) {
        const QRect frame = geometry();  // reparenting would take it as the outer frame
        // The flags are passed again because setParent without them would turn the dialog into a
        // child embedded in the caller's window.
        setParent(caller.Target(), windowFlags());
        setGeometry(frame);
        setWindowModality(Qt::WindowModal);
    }
    // Widen must come before this: a later resize cannot pass the fixed size.
    setFixedSize(size());

    // This second owner keeps the answer alive when the loop ends because the dialog was
    // destroyed; from then on no member may be touched unless self is still set.
    const std::shared_ptr<uint32_t> result = Result;
    QPointer<BDialog> self(this);
    QEventLoop loop;
    ModalLoop = &loop;
    show();
    loop.exec();
    const uint32_t answer = *result;

    if (self) {
        // The loop is a local of this function, so the pointer must be cleared before returning.
        ModalLoop = nullptr;
        PostMessage(platform::Message(platform::B_QUIT_REQUESTED));
    }
    return answer;
}

void BDialog::EndDialog(uint32_t result) {
    *Result = result;
    hide();
    // Outside DoModal there is no loop, and the call just stores the result and hides the window.
    if (ModalLoop) ModalLoop->quit();
}

int32_t BDialog::OnOK() { return 1; }

int32_t BDialog::HandleMessage(platform::Message&) { return 0; }

void BDialog::MessageReceived(platform::Message& message) {
    switch (message.what) {
        case DIALOG_CANCEL: EndDialog(DIALOG_CANCEL); break;
        case DIALOG_OK:
            if (OnOK() == 1) EndDialog(DIALOG_OK);
            break;
        default:
            switch (HandleMessage(message)) {
                case 0: platform::Window::MessageReceived(message); break;
                case 2: EndDialog(DIALOG_OK); break;
                default: break;
            }
    }
}

void BDialog::closeEvent(QCloseEvent* event) {
    platform::Window::closeEvent(event);
    // The base class may refuse the close, and the dialog then keeps running.
    if (event->isAccepted() && ModalLoop) EndDialog(DIALOG_CANCEL);
}

void BDialog::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, anywhere else the default, "Ok".
    if (PressFocusedButton(event)) return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && OkButton && OkButton->isEnabled()) {
        // click() takes the same path as the mouse, so OnOK is still asked.
        OkButton->click();
        return;
    }
    // Escape presses "Cancel", when the dialog has one.
    if (event->key() == Qt::Key_Escape && CancelButton && CancelButton->isEnabled()) {
        CancelButton->click();
        return;
    }
    platform::Window::keyPressEvent(event);
}

void BDialog::resizeEvent(QResizeEvent* event) {
    platform::Window::resizeEvent(event);
    LayOut();
}

void BDialog::Widen(int pixels) {
    // LayOut moves "Ok" only vertically, so its recorded origin has to shift here. Widening by 40
    // takes "Ok" from 179 to 219 and "Cancel" from 239 to 279.
    OkOrigin.rx() += pixels;  // Ok moves with Cancel: the two keep their gap
    resize(width() + pixels, height());
    // Qt holds back the resize event of a hidden window until it is shown, so the layout is done
    // at once.
    LayOut();
}

void BDialog::LayOut() {
    TopView->setGeometry(rect());
    // Growth is measured from the built size, not from the last one, so repeated resizes do not
    // add up.
    const QPoint grown(width() - BuiltSize.width(), height() - BuiltSize.height());
    if (OkButton) OkButton->move(OkOrigin.x(), OkOrigin.y() + grown.y());
    if (CancelButton) CancelButton->move(CancelOrigin + grown);
}
