/*
 * Wraps a file dialog and turns the chosen path into a message posted to the target window.
 */
#include "platform/file_panel.h"

#include "platform/message.h"
#include "platform/window.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

FilePanel::FilePanel(Window* target) : dialog_(new QFileDialog(target)) {
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::ExistingFile);
    dialog_->setOption(QFileDialog::DontResolveSymlinks);
    dialog_->setDirectory(QDir::homePath());
    // With target as the context object, the connection ends when the window is destroyed.
    QObject::connect(dialog_, &QFileDialog::fileSelected, target, [target](const QString& path) {
        Message refs(B_REFS_RECEIVED);
        refs.AddRef(QStringLiteral("refs"), path);
        target->PostMessage(refs);
    });
}

// The dialog is a child of target, which may have deleted it already; the QPointer is then null
// and delete does nothing.
FilePanel::~FilePanel() { delete dialog_; }

void FilePanel::Show() { dialog_->open(); }

QFileDialog* FilePanel::Dialog() const { return dialog_; }

}  // namespace platform
