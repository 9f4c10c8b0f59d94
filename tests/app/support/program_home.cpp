/*
 * Sets up a temporary directory from which tests run the real program, with copies of its
 * executables and a private runtime directory, and starts weston with its socket there.
 * PrepareProgramHome comes first because it creates that runtime directory. It works once per
 * directory, as mkdir and copy fail on existing targets.
 */
#include "app/support/program_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "platform/support/gui_application.h"

void PrepareProgramHome(const QTemporaryDir& home) {
    ASSERT_TRUE(home.isValid());
    const QString runtime = RuntimeDir(home);
    ASSERT_TRUE(QDir().mkdir(runtime));
    ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    for (const char* tool : {"tocsinet", "tocsinet-db"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TOCSINET_BINARY_DIR "/") + tool, home.filePath(tool)));
}

void StartHeadlessWeston(QProcess& weston, const QString& runtime, const QString& socket,
                         const QStringList& options) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    weston.setProcessEnvironment(environment);
    weston.start("weston", QStringList{"--backend=headless-backend.so", "--socket=" + socket,
                                       "--idle-time=0"} +
                               options);
    // The socket file shows that weston is up, so clients started afterwards find it.
    ASSERT_TRUE(
        test_support::WaitUntil([&] { return QFile::exists(runtime + "/" + socket); }, 10000));
}
