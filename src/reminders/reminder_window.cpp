/*
 * Builds and runs the pop-up window of one alert. The constructor works in a fixed order: it reads
 * the settings, measures the message, derives the heights of the box and the window from that,
 * places the buttons, picks a position, and only then shows the window and takes or starts the
 * sound. The buttons, the menu choices and the handled keys end in Dismiss or Snooze, and both go
 * through close(), so closeEvent is where the sound normally stops. The windows share one list of
 * open alerts, which the constructor extends, CascadePosition reads and the destructor prunes.
 */
#include "reminders/reminder_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <vector>

#include "platform/fonts.h"
#include "platform/sound.h"
#include "reminders/alert_text.h"
#include "reminders/icon_bits.h"
#include "reminders/image_view.h"
#include "reminders/play_sound.h"
#include "reminders/snooze_choice.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"
#include "util/ini_file.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 60;         // the window above the snooze row, for a message that fits
constexpr int kMessageHeight = 23;  // the message line of a message that fits
constexpr int kLateHeight = 16;     // the "missed" or "snoozed" line
constexpr int kButtonRowHeight = 30;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kCascadeStep = 28;  // each new alert this far down and right of the last

// Edges are inclusive: (left, top, right, bottom).
QRect Frame(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Fill(QWidget* view, const rgb_color& color) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    palette.setColor(QPalette::WindowText, ToQColor(black));
    view->setPalette(palette);
    // Without this a child widget lets its parent show through and the palette's Window colour is
    // not painted.
    view->setAutoFillBackground(true);
}

// A line of plain text (never rich text, never wrapped).
QLabel* AddStringView(QWidget* parent, const QRect& frame, const QString& text,
                      Qt::Alignment alignment, const QFont& font) {
    auto* view = new QLabel(parent);
    view->setTextFormat(Qt::PlainText);
    view->setText(text);
    view->setAlignment(alignment | Qt::AlignVCenter);
    view->setFont(font);
    view->setGeometry(frame);
    return view;
}

// A box with the etched border: a dark line with a light one inside it.
QFrame* AddBox(QWidget* parent, const QRect& frame, const rgb_color& color) {
    auto* box = new QFrame(parent);
    box->setGeometry(frame);
    // A Box frame is two line widths thick, so 2 pixels here; the constructor insets the box's
    // contents by the same 2 on each side.
    box->setFrameStyle(QFrame::Box | QFrame::Sunken);
    box->setLineWidth(1);
    Fill(box, color);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Dark, ToQColor(dark_gray));
    palette.setColor(QPalette::Light, ToQColor(white));
    box->setPalette(palette);
    return box;
}

// The open alerts, oldest first (GUI thread only).
std::vector<QPointer<ReminderWindow>>& OpenAlerts() {
    // A QPointer turns null when its window is destroyed, so a leftover entry can be tested
    // instead of dangling.
    static std::vector<QPointer<ReminderWindow>> alerts;
    return alerts;
}

}  // namespace

const char* AlertLateText(ALERT_KIND kind) {
    switch (kind) {
        case ALERT_MISSED: return "missed";
        case ALERT_SNOOZED: return "snoozed";
        default: return nullptr;
    }
}

ReminderWindow::ReminderWindow(const char* title, const char* message, const char* dateLine,
                               const char* iniPath, ALERT_KIND kind, SnoozeHandler onSnooze,
                               std::shared_ptr<platform::SoundStopper> sound)
    : platform::Window(Frame(100, 100, 300, 200), QString::fromUtf8(title)),
      OnSnooze(std::move(onSnooze)) {
    // Above other windows until the user deals with it, so one click elsewhere does not
    // bury it.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFocusPolicy(Qt::StrongFocus);

    INI_FILE ini(iniPath);
    rgb_color background = ini.ReadColor("GENERAL", "BackgroundColor", yellow);
    SnoozeMinutes =
        ValidSnoozeMinutes(ini.ReadInt("GENERAL", "SnoozeMinutes", DEFAULT_SNOOZE_MINUTES));

    auto* top = new QWidget(this);
    // Our own colours on the grey, so that the buttons read the same under any theme.
    UseOwnColors(top, gray);
    top->setAutoFillBackground(true);
    new ImageView(Frame(0, 0, 60, 60), IconBits, 32, 32, top);

    // The box of a message that fits is (60, 5, 295, 55); each further line of the
    // message, and the late line, make it and the window taller.
    QFrame* box = AddBox(this, Frame(60, 5, 295, 55), background);
    // The box is 236 pixels wide, as both edges count, which leaves 232 inside the border. The
    // message is measured at that width first, and the box gets its final height afterwards.
    QRect r = box->rect().adjusted(2, 2, -2, -2);
    auto* text = new AlertText(QString::fromUtf8(message), platform::BoldFont(), box);
    int messageHeight = std::max(kMessageHeight, text->HeightFor(r.width()));
    const char* late = AlertLateText(kind);
    // The height beyond that of an on-time alert with a short message. A message 46 pixels high in
    // a missed alert gives 46 - 23 + 16 = 39, so the part above the buttons is 99 high and the box
    // ends at 94.
    int grow = messageHeight - kMessageHeight + (late ? kLateHeight : 0);
    int height = kHeight + grow;
    box->setGeometry(Frame(60, 5, 295, 55 + grow));
    text->setGeometry(r.left(), r.top(), r.width(), messageHeight);
    int dateTop = r.top() + messageHeight;
    AddStringView(box, Frame(r.left(), dateTop, r.right(), dateTop + 23),
                  QString::fromUtf8(dateLine), Qt::AlignRight, platform::FixedFont());
    if (late) {
        QFont italic = platform::PlainFont();
        italic.setItalic(true);
        QString lateText = QString::fromLatin1(late);
        // Directly under the date line: with a short message it takes rows 49 to 64, and 64 is the
        // last row inside the border of the box grown by 16.
        QLabel* lateLine = AddStringView(
            box, Frame(r.left(), dateTop + 24, r.right(), dateTop + 24 + kLateHeight - 1), lateText,
            Qt::AlignRight, italic);
        // An italic last letter leans out past its advance; room for the lean keeps it
        // whole at the right edge.
        int lean = std::max(0, -QFontMetrics(italic).rightBearing(lateText.back()));
        // A bearing of -2 gives a lean of 2 and a margin of 3; a bearing of zero or more still
        // leaves 1 pixel.
        lateLine->setContentsMargins(0, 0, lean + 1, 0);
    }

    Menu = new QMenu(this);
    for (int choice : SNOOZE_CHOICES) {
        char label[32];
        FormatSnoozeChoice(choice, label);
        QAction* action = Menu->addAction(QString::fromUtf8(label));
        // choice is captured by value, because the loop variable is gone by the time the item is
        // triggered.
        connect(action, &QAction::triggered, this, [this, choice] { Snooze(choice); });
    }
    // Centred in the button row, then lifted by 2, so the buttons start 1 pixel below height: at
    // 61 for a short on-time alert, whose window ends up 90 high.
    int y = height + (kButtonRowHeight - kButtonHeight) / 2 - 2;
    auto* snooze = new QToolButton(top);
    snooze->setText(QStringLiteral("Snooze"));
    snooze->setMenu(Menu);
    snooze->setPopupMode(QToolButton::MenuButtonPopup);
    // Neither button takes the focus, so the keys go to the window's keyPressEvent and not to a
    // button.
    snooze->setFocusPolicy(Qt::NoFocus);
    snooze->setGeometry(kWidth - 5 - 2 * kButtonWidth - 5, y, kButtonWidth, kButtonHeight);
    connect(snooze, &QToolButton::clicked, this, [this] { Snooze(SnoozeMinutes); });
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), top);
    dismiss->setFocusPolicy(Qt::NoFocus);
    dismiss->setGeometry(kWidth - 5 - kButtonWidth, y, kButtonWidth, kButtonHeight);
    connect(dismiss, &QPushButton::clicked, this, &ReminderWindow::Dismiss);
    height += kButtonRowHeight;

    QSize size(kWidth, height);
    setGeometry(QRect(CascadePosition(size), size));
    setFixedSize(size);
    top->setGeometry(rect());
    // top now covers the whole window and is a sibling of the box, so the box has to lie above it
    // to be seen.
    box->raise();
    // Added only after CascadePosition has run, which therefore sees just the earlier alerts.
    OpenAlerts().push_back(this);

    show();

    Sound = sound ? std::move(sound) : StartAlertSound(iniPath);
}

// Stops the sound here as well, for a window destroyed without an accepted close. The list's
// pointer to this window is still set at this point, hence the comparison with this; entries that
// have turned null go in the same pass.
ReminderWindow::~ReminderWindow() {
    if (Sound) Sound->Stop();
    std::vector<QPointer<ReminderWindow>>& alerts = OpenAlerts();
    alerts.erase(
        std::remove_if(alerts.begin(), alerts.end(),
                       [this](const QPointer<ReminderWindow>& w) { return !w || w == this; }),
        alerts.end());
}

// Starts from the last alert in the list that is still visible. With the screen centre at (960,
// 540) the first alert goes to (810, 510) and the next to (838, 538). The centring uses kHeight
// and not the real height, so a longer message keeps the same top edge. When the whole new window
// would not fit the primary screen's available area, the cascade begins again at the centre.
QPoint ReminderWindow::CascadePosition(const QSize& size) {
    QPointF center = GetScreenCenter();
    QPoint centred(int(center.x()) - kWidth / 2, int(center.y()) - kHeight / 2);
    ReminderWindow* last = nullptr;
    for (const QPointer<ReminderWindow>& alert : OpenAlerts()) {
        if (alert && alert->isVisible()) last = alert;
    }
    if (!last) return centred;
    QPoint next = last->geometry().topLeft() + QPoint(kCascadeStep, kCascadeStep);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !screen->availableGeometry().contains(QRect(next, size))) return centred;
    return next;
}

void ReminderWindow::Dismiss() { close(); }

// The handler runs before close(), while the window and its members are still there. An empty
// handler is skipped and the window closes all the same.
void ReminderWindow::Snooze(int choice) {
    if (OnSnooze) OnSnooze(choice);
    close();
}

void ReminderWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: Dismiss(); return;
        case Qt::Key_S:
            // Shift is not among the tested keys, so a capital S snoozes too, while Ctrl+S and its
            // like go on to the base class.
            if (!(event->modifiers() &
                  (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                Snooze(SnoozeMinutes);
                return;
            }
            break;
        default: break;
    }
    platform::Window::keyPressEvent(event);
}

void ReminderWindow::contextMenuEvent(QContextMenuEvent* event) {
    Menu->popup(event->globalPos());
    event->accept();
}

void ReminderWindow::closeEvent(QCloseEvent* event) {
    platform::Window::closeEvent(event);
    // Looked at after the base class has handled the event: a close that was refused leaves the
    // window open and its sound playing.
    if (event->isAccepted() && Sound) Sound->Stop();
}
