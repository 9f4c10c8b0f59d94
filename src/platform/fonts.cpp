/*
 * Asks the font database afresh on each call; the bold font is a changed copy of the plain one.
 */
#include "platform/fonts.h"

#include <QFontDatabase>

namespace platform {

QFont PlainFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

QFont BoldFont() {
    QFont font = PlainFont();
    font.setBold(true);
    return font;
}

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace platform
