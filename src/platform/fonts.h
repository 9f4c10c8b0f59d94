// The three fonts the windows use: the desktop's general font (plain), the same in bold,
// and the desktop's fixed-pitch font.
#pragma once

#include <QFont>

namespace platform {

QFont PlainFont();
QFont BoldFont();
QFont FixedFont();

}  // namespace platform
