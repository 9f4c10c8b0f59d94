/*
 * Checks that a document is launched only when its path names an existing file, by comparing the
 * URLs the opener has collected.
 */
#include "platform/launcher.h"

#include "platform/support/gui_application.h"
#include "platform/support/url_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using test_support::UrlOpener;

class LauncherTest : public test_support::GuiTest {
protected:
    QTemporaryDir dir_;
};

TEST_F(LauncherTest, OpensAnExistingFileByItsCleanUrl) {
    // The file must really exist, since a missing one is refused; its content does not matter.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("help")));
    QFile page(dir_.filePath(QStringLiteral("help/Tocsinet.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    UrlOpener opener;
    // The path as the tray program forms it, with a doubled slash.
    EXPECT_TRUE(platform::LaunchDocument(dir_.path() + QStringLiteral("//help/Tocsinet.html")));
    // One request is expected, its URL built from the path with a single slash.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0],
              QUrl::fromLocalFile(dir_.filePath(QStringLiteral("help/Tocsinet.html"))));
}

TEST_F(LauncherTest, OpensNothingThatIsNoFile) {
    UrlOpener opener;
    EXPECT_FALSE(platform::LaunchDocument(dir_.filePath(QStringLiteral("missing.html"))));
    // A directory exists but is not a file, so existence alone must not be enough.
    EXPECT_FALSE(platform::LaunchDocument(dir_.path()));
    EXPECT_FALSE(platform::LaunchDocument(QString()));
    EXPECT_TRUE(opener.opened.isEmpty());
}

}  // namespace
