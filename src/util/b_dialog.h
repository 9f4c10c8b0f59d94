// BDialog: the base of the program's modal dialogs. A window with a grey top view that
// fills it (subclasses put their controls there) and, on request, "Ok" and "Cancel"
// buttons in the lower right corner. DoModal shows the dialog window-modal to the window
// whose message handler calls it and returns only when the dialog has ended; meanwhile
// that window keeps repainting but takes no input and no messages. "Ok" asks OnOK
// whether the input may be accepted; every other message goes to HandleMessage. The
// dialog destroys itself after DoModal; callers create it with new and never delete it.
#pragma once

#include "platform/window.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

class QEventLoop;
class QPushButton;

// Constructor flags.
constexpr uint16_t DIALOG_OK_BUTTON = 1;
constexpr uint16_t DIALOG_CANCEL_BUTTON = 2;
// Message codes of the two buttons, and the two dialog results.
constexpr uint32_t DIALOG_CANCEL = 2001;
constexpr uint32_t DIALOG_OK = 2002;

class BDialog : public platform::Window {
    Q_OBJECT

public:
    // A hidden dialog whose client area is frame (screen coordinates, inclusive edges);
    // flags combine DIALOG_OK_BUTTON and DIALOG_CANCEL_BUTTON.
    BDialog(const QRect& frame, const char* title, uint16_t flags);
    ~BDialog() override;

    // Shows the dialog and waits until it ends; returns the result given to EndDialog,
    // or DIALOG_CANCEL when the dialog was closed by its close box. Call once.
    uint32_t DoModal();
    // Ends the modal run with result.
    void EndDialog(uint32_t result);

    // Called for "Ok": 1 accepts and ends the dialog with DIALOG_OK, anything else keeps
    // it open. The default accepts.
    virtual int32_t OnOK();
    // Called for every message other than DIALOG_OK and DIALOG_CANCEL: 0 = not handled
    // (passed on to Window), 2 = handled and end with DIALOG_OK (without OnOK), any other
    // value = handled. The default handles nothing.
    virtual int32_t HandleMessage(platform::Message& message);

    void MessageReceived(platform::Message& message) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QWidget* TopView = nullptr;
    float FontHeight = 0;  // height of the bold font

    // Makes the window pixels wider with "Ok" and "Cancel" both keeping their distance
    // from the right edge, and so their gap.
    void Widen(int pixels);

private:
    // Keeps the top view over the whole window, "Ok" at its distance from the left and
    // bottom edges and "Cancel" at its distance from the right and bottom edges.
    void LayOut();

    QEventLoop* ModalLoop = nullptr;   // the running modal loop, null outside DoModal
    std::shared_ptr<uint32_t> Result;  // outlives the dialog, for DoModal to read
    uint16_t ButtonFlags = 0;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QMetaObject::Connection FocusWatch;  // Ok looks the default while no other button has the focus
    QSize BuiltSize;                     // window size when the buttons were placed
    QPoint OkOrigin;                     // button positions at that size
    QPoint CancelOrigin;
};
