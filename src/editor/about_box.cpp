/*
 * Builds a small fixed-size window with a product name, four text lines, an optional icon and an
 * Ok button, laid out in multiples of a line height taken from the font. Closing runs through
 * messages: a click, or a key turned into a click, posts MSG_ABOUT_OK, and its handler posts the
 * quit request to the window itself.
 */
#include "editor/about_box.h"

#include "reminders/image_view.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 250;
constexpr int kProductFontSize = 16;
constexpr int kIconSize = 32;

// Rounds to the nearest pixel, so 10.6 gives 11 where a plain cast would give 10.
int Px(float value) { return static_cast<int>(std::lround(value)); }

// left, top, right, bottom with inclusive edges.
QRect Frame(float left, float top, float right, float bottom) {
    return QRect(QPoint(Px(left), Px(top)), QPoint(Px(right), Px(bottom)));
}

void SetColors(QWidget* view, rgb_color background, rgb_color text) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    view->setPalette(palette);
}

// One line of plain text, cut off at the frame's edges.
QLabel* AddStringView(QWidget* parent, const QRect& frame, const char* text,
                      Qt::Alignment alignment) {
    auto* view = new QLabel(parent);
    view->setTextFormat(Qt::PlainText);
    view->setText(QString::fromUtf8(text));
    view->setAlignment(alignment | Qt::AlignVCenter);
    view->setGeometry(frame);
    return view;
}

}  // namespace

AboutBox::AboutBox(float x, float y, const char* title, const char* product, const char* version,
                   const char* company, const char* copyright, const char* webAddress,
                   const unsigned char* icon)
    : platform::Window(Frame(x, y, x + kWidth, y + 10), QString::fromUtf8(title)) {
    // CustomizeWindowHint switches off the default title bar hints, which leaves just the title
    // and the close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("top view"));
    UseOwnColors(top, gray);
    top->setAutoFillBackground(true);

    const float lh = 1.5f * GetFontHeight(*top);
    // The button is as wide as this text. The lines beside it end at 240 - w, so they stop where
    // the button starts.
    const int w = top->fontMetrics().horizontalAdvance(QStringLiteral("__Ok__"));
    const QPointF center = GetScreenCenter();
    // The frame given to the base class is provisional: the height depends on the font, which is
    // measured on a widget that needs the window as its parent. With lh = 20 the box reaches 70
    // pixels above and below the screen's centre.
    setGeometry(Frame(center.x() - kWidth / 2.0f, center.y() - 3.5f * lh,
                      center.x() + kWidth / 2.0f, center.y() + 3.5f * lh));
    setFixedSize(size());
    top->setGeometry(rect());

    QLabel* name = AddStringView(top, Frame(10, 10, 240, 10 + lh), product, Qt::AlignHCenter);
    QFont font = name->font();
    font.setPointSize(kProductFontSize);
    name->setFont(font);
    SetColors(name, gray, blue);

    // A longer version text is cut to fit, terminator included.
    char versionLine[64];
    snprintf(versionLine, sizeof versionLine, "Version %s", version);
    const char* const lines[] = {versionLine, company, copyright, webAddress};
    for (int k = 1; k <= 4; k++)
        AddStringView(top, Frame(10, 10 + k * lh, 240 - w, 10 + (k + 1) * lh), lines[k - 1],
                      Qt::AlignLeft);

    OkButton = new QPushButton(QStringLiteral("Ok"), top);
    OkButton->setObjectName(QStringLiteral("Ok"));
    OkButton->setGeometry(Frame(240 - w, 10 + 4 * lh, 240, 10 + 5 * lh));
    OkButton->setDefault(true);
    OkButton->setFocus();
    PostOnClick(OkButton, platform::Message(MSG_ABOUT_OK));

    if (icon) {
        // Measured from the window's right edge, so that the icon ends 10 pixels before it.
        const QRect B = rect();
        new ImageView(
            QRect(QPoint(B.right() - 42, B.top() + 10), QPoint(B.right() - 10, B.top() + 42)), icon,
            kIconSize, kIconSize, top);
    }
    // Shown last, because children added to a visible parent would stay hidden until shown
    // themselves.
    show();
}

void AboutBox::MessageReceived(platform::Message& message) {
    if (message.what == MSG_ABOUT_OK)
        PostMessage(platform::Message(platform::B_QUIT_REQUESTED));
    else
        platform::Window::MessageReceived(message);
}

// Enter presses the default button, "Ok"; Escape closes the box as well.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        OkButton->click();
    else
        platform::Window::keyPressEvent(event);
}
