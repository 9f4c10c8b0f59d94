// A temporary home to run copies of the built programs in for real, and the headless
// Wayland compositor they may be shown on.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The private runtime directory (XDG_RUNTIME_DIR) that PrepareProgramHome makes in home.
inline QString RuntimeDir(const QTemporaryDir& home) { return home.filePath("runtime"); }

// Makes RuntimeDir(home) with mode 0700, as XDG_RUNTIME_DIR must be, and copies the built
// tocsinet and tocsinet-db into home. A step that fails fails the test but ends only this
// call: call it within ASSERT_NO_FATAL_FAILURE.
void PrepareProgramHome(const QTemporaryDir& home);

// Starts weston's headless backend in weston with runtime as its XDG_RUNTIME_DIR, listening
// on socket there, with options added, and waits up to 10 s for the socket to appear; the
// test fails when it does not (call it within ASSERT_NO_FATAL_FAILURE).
void StartHeadlessWeston(QProcess& weston, const QString& runtime, const QString& socket,
                         const QStringList& options = {});
