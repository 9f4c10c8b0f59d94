#include "platform/file_watch.h"

#include <QFileInfo>

namespace platform {

FileWatch::FileWatch(const QString& path) : path_(path), folder_(QFileInfo(path).absolutePath()) {
    Follow();
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        Follow();
        emit Changed();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // The name may stand for another file now, while the old one, still open
        // somewhere, keeps its watch: the name is watched afresh.
        watcher_.removePath(path_);
        Follow();
        emit Changed();
    });
}

bool FileWatch::Watching() const { return !watcher_.directories().isEmpty(); }

void FileWatch::Follow() {
    if (!watcher_.directories().contains(folder_)) watcher_.addPath(folder_);
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
}

}  // namespace platform
