#include "reminders/reminder_window.h"

#include <QFrame>
#include <QLabel>

#include <cstdlib>
#include <cstring>

#include "platform/fonts.h"
#include "platform/sound.h"
#include "reminders/icon_bits.h"
#include "reminders/image_view.h"
#include "reminders/play_sound.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"
#include "util/ini_file.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 60;
constexpr int kSoundFileSize = 128;

// Edges are inclusive: (left, top, right, bottom).
QRect Frame(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Fill(QWidget* view, const rgb_color& color) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    palette.setColor(QPalette::WindowText, ToQColor(black));
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

// A line of plain text (never rich text, never wrapped), cut off at the frame's edges.
QLabel* AddStringView(QWidget* parent, const QRect& frame, const char* text,
                      Qt::Alignment alignment, const QFont& font) {
    auto* view = new QLabel(parent);
    view->setTextFormat(Qt::PlainText);
    view->setText(QString::fromUtf8(text));
    view->setAlignment(alignment | Qt::AlignVCenter);
    view->setFont(font);
    view->setGeometry(frame);
    return view;
}

// A box with the etched border: a dark line with a light one inside it.
QFrame* AddBox(QWidget* parent, const QRect& frame, const rgb_color& color) {
    auto* box = new QFrame(parent);
    box->setGeometry(frame);
    box->setFrameStyle(QFrame::Box | QFrame::Sunken);
    box->setLineWidth(1);
    Fill(box, color);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Dark, ToQColor(dark_gray));
    palette.setColor(QPalette::Light, ToQColor(white));
    box->setPalette(palette);
    return box;
}

}  // namespace

ReminderWindow::ReminderWindow(const char* title, const char* message, const char* dateLine,
                               const char* iniPath)
    : platform::Window(Frame(100, 100, 300, 200), QString::fromUtf8(title)) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    INI_FILE ini(iniPath);
    rgb_color background = ini.ReadColor("GENERAL", "BackgroundColor", yellow);
    char soundFile[kSoundFileSize];
    ini.ReadString("GENERAL", "SoundFile", "", soundFile, sizeof soundFile);

    QPointF center = GetScreenCenter();
    setGeometry(int(center.x()) - kWidth / 2, int(center.y()) - kHeight / 2, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);

    auto* top = new QWidget(this);
    top->setGeometry(rect());
    Fill(top, gray);
    new ImageView(Frame(0, 0, 60, 60), IconBits, 32, 32, top);

    QFrame* box = AddBox(this, Frame(60, 5, 295, 55), background);
    QRect r = box->rect().adjusted(2, 2, -2, -2);
    AddStringView(box, Frame(r.left(), r.top(), r.right(), r.bottom() / 2), message,
                  Qt::AlignHCenter, platform::BoldFont());
    AddStringView(box, Frame(r.left(), r.bottom() - (r.bottom() - r.top()) / 2, r.right(), r.bottom()),
                  dateLine, Qt::AlignRight, platform::FixedFont());

    show();

    if (soundFile[0] == '\0') {
        platform::Beep();
    } else {
        char* path = strdup(soundFile);
        if (path && !platform::StartSoundThread(PlaySound, path)) std::free(path);
    }
}
