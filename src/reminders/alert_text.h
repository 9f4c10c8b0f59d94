// AlertText: the message line of an alert. A label of plain text that wraps over as many
// lines as its width needs and never cuts the text: lines break between words, and inside
// a word only when the word alone is wider than the line. Each line is centred, and the
// lines sit centred in the label's height. Its owner sizes it with HeightFor.
#pragma once

#include <QLabel>
#include <QString>

class AlertText : public QLabel {
    Q_OBJECT

public:
    AlertText(const QString& text, const QFont& font, QWidget* parent);

    // The height all lines take at width.
    int HeightFor(int width) const;
    // How many lines the text takes at width.
    int LinesFor(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
