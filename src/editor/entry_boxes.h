// The parts the date and time controls are made of: an optional label at the left and
// plain text boxes, all one font line high (or as high as a box needs in its font).
#pragma once

#include <cstdint>

class QLineEdit;
class QWidget;

// Adds the label (when not empty) at the left of control; returns the x where the
// boxes start: the label's width plus 5, or 0 without a label.
int AddEntryLabel(QWidget* control, const char* label);

// Adds an empty text box at (left, 0) with the given width, one line of the control's
// font high or as high as the box needs to show its text.
QLineEdit* AddEntryBox(QWidget* control, int left, int width);

// The box's text read as a decimal integer the way strtol reads it (leading blanks and a
// sign allowed, reading stops at the first other character, 0 without digits), held to
// the 32-bit range.
int32_t BoxNumber(const QLineEdit* box);
