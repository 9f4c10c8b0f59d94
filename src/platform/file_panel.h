// FilePanel: the open panel. The user chooses one existing file; the choice is posted to
// the target window as a B_REFS_RECEIVED message whose "refs" field holds the file's
// absolute path. A symbolic link is handed over as the link itself, not its target. The
// panel opens in the user's home folder, is modal to its target and hides itself when
// done; cancelling it posts nothing.
#pragma once

#include <QPointer>

class QFileDialog;

namespace platform {

class Window;

class FilePanel {
public:
    explicit FilePanel(Window* target);
    ~FilePanel();
    FilePanel(const FilePanel&) = delete;
    FilePanel& operator=(const FilePanel&) = delete;

    // Shows the panel and returns at once; the choice arrives later as a message.
    void Show();

    QFileDialog* Dialog() const;

private:
    QPointer<QFileDialog> dialog_;
};

}  // namespace platform
