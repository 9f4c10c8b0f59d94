// The one QApplication of a GUI test executable, made on first use (the tests run on the
// offscreen platform, without the machine's printers), and a wait that keeps the event loop
// turning.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <functional>

namespace test_support {

// Never destroyed: it must outlive every widget a test may leave behind.
inline QApplication& GuiApplication() {
    static int argc = 1;
    static char name[] = "tocsinet_gui_tests";
    static char* argv[] = {name, nullptr};
    // The printing tests print to PDF files: the machine's CUPS printers stay out of the
    // print panels, so the tests see the same choices everywhere.
    static bool noPrinters = qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    (void)noPrinters;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Handles events, deferred deletions included, until done() holds or timeoutMs passed;
// returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Handles whatever is pending now.
inline void ProcessPending() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Base of GUI test fixtures: the application exists before any member of a fixture.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { GuiApplication(); }
};

}  // namespace test_support
