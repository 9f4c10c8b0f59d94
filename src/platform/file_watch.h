// FileWatch: tells when a file may have changed, whoever changed it. It watches the file
// and the folder that holds it, since a file replaced by a rename (a compaction, say)
// leaves the old watch on the old file; the file is watched again whenever it is there.
// Changes are reported, not told apart: the receiver compares what it needs.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace platform {

class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(const QString& path);

    // False when neither the file nor its folder could be watched: changes go unseen.
    bool Watching() const;

signals:
    void Changed();

private:
    void Follow();

    QString path_;
    QString folder_;
    QFileSystemWatcher watcher_;
};

}  // namespace platform
