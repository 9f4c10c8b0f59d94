// Takes the place of the desktop's file opener while a test runs, recording the URLs it
// is asked to open.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace test_support {

class UrlOpener : public QObject {
    Q_OBJECT

public:
    UrlOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~UrlOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace test_support
