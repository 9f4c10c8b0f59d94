// Without any tray on Wayland: the tray host run for real on weston's headless backend,
// with no session bus and so no StatusNotifierItem watcher, shows its icon in a small
// normal window. Weston's scene graph (weston-debug) shows what the compositor made of
// it: a top-level window titled "Tocsinet", placed by the compositor, with the title bar
// of its decorations, by which the user moves it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/support/program_home.h"
#include "platform/support/gui_application.h"

namespace {

const QString kSocket = QStringLiteral("wayland-fallback-test");

class WaylandFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::GuiApplication();
        for (const char* tool : {"weston", "weston-debug"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_NO_FATAL_FAILURE(PrepareProgramHome(home_));
        ASSERT_NO_FATAL_FAILURE(
            StartHeadlessWeston(weston_, RuntimeDir(home_), kSocket, {"--debug"}));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("XDG_RUNTIME_DIR", RuntimeDir(home_));
        environment_.insert("WAYLAND_DISPLAY", kSocket);
        environment_.remove("DISPLAY");
        environment_.remove("DBUS_SESSION_BUS_ADDRESS");  // no bus, so no tray of any kind
        environment_.insert("QT_QPA_PLATFORM", "wayland");
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment_.insert("GST_PLUGIN_FEATURE_RANK",
                            "pulsesink:NONE,alsasink:NONE,pipewiresink:NONE");
        ASSERT_EQ(Tocsinet({}), 0);
        started_ = true;
    }

    void TearDown() override {
        if (started_) Tocsinet({"--quit"});
        weston_.terminate();
        if (!weston_.waitForFinished(5000)) weston_.kill();
    }

    // Runs the copied tocsinet with arguments; its exit status (-1 when it did not end).
    int Tocsinet(const QStringList& arguments) {
        QProcess run;
        run.setProcessEnvironment(environment_);
        run.start(home_.filePath("tocsinet"), arguments);
        if (!run.waitForFinished(20000)) return -1;
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }

    // The compositor's scene graph, as weston-debug prints it.
    QString SceneGraph() {
        QProcess debug;
        debug.setProcessEnvironment(environment_);
        debug.start("weston-debug", {"scene-graph"});
        if (!debug.waitForFinished(5000)) debug.kill();
        return QString::fromUtf8(debug.readAllStandardOutput());
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess weston_;
    bool started_ = false;
};

TEST_F(WaylandFallbackTest, TheIconGetsASmallNormalWindowWithATitleBar) {
    // The view of the program's window: its place and the opaque part, its content,
    // below the title bar of its decorations.
    const QRegularExpression view(
        QStringLiteral("role xdg_toplevel, [^\\n]*top-level window 'Tocsinet' of tocsinet[^\\n]*\\n"
                       "\\s*position: \\((\\d+), (\\d+)\\) -> \\((\\d+), (\\d+)\\)\\n"
                       "\\s*\\[opaque: \\((\\d+), (\\d+)\\) -> \\((\\d+), (\\d+)\\)\\]"));
    QRegularExpressionMatch match;
    QString graph;
    ASSERT_TRUE(test_support::WaitUntil(
        [&] {
            graph = SceneGraph();
            match = view.match(graph);
            return match.hasMatch();
        },
        10000))
        << graph.toStdString();
    const auto at = [&](int i) { return match.captured(i).toInt(); };
    const QRect window(QPoint(at(1), at(2)), QPoint(at(3), at(4)));
    const QRect content(QPoint(at(5), at(6)), QPoint(at(7), at(8)));
    SCOPED_TRACE(graph.toStdString());
    // Small: room for the icon and the title, far from filling the screen.
    EXPECT_LE(window.width(), 320);
    EXPECT_LE(window.height(), 100);
    EXPECT_GE(content.height(), 17);  // the icon's height at least
    // The title bar above the content is what the user drags to move the window.
    EXPECT_GE(content.top() - window.top(), 20);
    EXPECT_TRUE(window.contains(content));
    // The only window of the program: no second one, no menu open.
    EXPECT_EQ(graph.count(QStringLiteral(" of tocsinet")), 1);
}

}  // namespace
