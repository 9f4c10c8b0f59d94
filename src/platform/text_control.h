// TextControl: a one-line text box with a label at its left. The divider is the x where
// the box starts; divider 0 means no label area. The control is one line of its font
// high, or as high as the box needs to show its text.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace platform {

class TextControl : public QWidget {
    Q_OBJECT

public:
    // frame is in parent's coordinates, inclusive edges.
    TextControl(const QRect& frame, const QString& label, const QString& text, QWidget* parent);

    void SetDivider(int divider);
    QString Text() const { return box_->text(); }
    void SetText(const QString& text) { box_->setText(text); }
    QLineEdit* TextView() const { return box_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    QLabel* label_;
    QLineEdit* box_;
    int divider_ = 0;
};

}  // namespace platform
