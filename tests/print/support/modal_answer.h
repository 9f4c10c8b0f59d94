// Answers modal dialogs in tests the way a user would: as soon as the next modal dialog
// is up, it is accepted or rejected. The class names of the answered dialogs are kept,
// in order, so a test can tell which panels came up.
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

private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == last_ || next_ >= answers_.size()) return;
        last_ = dialog;
        answered_ << QString::fromLatin1(dialog->metaObject()->className());
        if (answers_[next_++]) dialog->accept(); else dialog->reject();
    }

    std::vector<bool> answers_;
    size_t next_ = 0;
    QPointer<QDialog> last_;  // cleared when that dialog is gone
    QStringList answered_;
    std::unique_ptr<QTimer> timer_ = std::make_unique<QTimer>();
};
