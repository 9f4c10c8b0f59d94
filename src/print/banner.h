// Banner: fills a band and draws one text in it, vertically centred. Flags: 0x02 a
// black band with white text (otherwise white with black text); alignment 0x04 right,
// 0x08 left, 0x10 centred (the first of these set wins; none centres); 0x20 rounded
// corners.
// The painter's pen is left in the text's colour.
#pragma once

#include <QRect>

#include <cstdint>

class QPainter;

void Banner(QPainter& view, const char* text, const QRect* rect, int16_t flags);
