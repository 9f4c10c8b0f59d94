// Answers modal dialogs in tests the way a user would: as soon as the next modal dialog
// is up, it is accepted or rejected. The class names and modalities of the answered
// dialogs are kept, in order, so a test can tell which panels came up and how.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class ModalAnswers {
public:
    // Queues answers, one for each modal dialog to come (true accepts, false rejects).
    explicit ModalAnswers(std::vector<bool> answers) : answers_(std::move(answers)) {
        timer_->setInterval(10);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
        timer_->start();
    }

    const QStringList& Answered() const { return answered_; }
    const std::vector<Qt::WindowModality>& Modalities() const { return modalities_; }

private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == last_ || next_ >= answers_.size()) return;
        last_ = dialog;
        answered_ << QString::fromLatin1(dialog->metaObject()->className());
        modalities_.push_back(dialog->windowModality());
        if (answers_[next_++])
            dialog->accept();
        else
            dialog->reject();
    }

    std::vector<bool> answers_;
    size_t next_ = 0;
    QPointer<QDialog> last_;  // cleared when that dialog is gone
    QStringList answered_;
    std::vector<Qt::WindowModality> modalities_;
    std::unique_ptr<QTimer> timer_ = std::make_unique<QTimer>();
};
