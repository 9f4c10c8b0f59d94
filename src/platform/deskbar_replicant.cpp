/*
 * Carries a tray view from archive to running item: Archive writes its name and edges into a
 * Message, and InstantiateReplicant picks the function registered for the archive's "add_on" text
 * to build it again. From then on a timer calls Pulse, while clicks and menu choices enter through
 * the two Deliver methods. Those share the inMouseDown_ flag with the timer, which skips its pulse
 * while the flag is set. A signature has to be registered before an archive naming it arrives, or
 * the result is null.
 */
#include "platform/deskbar_replicant.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <climits>

namespace platform {
namespace {

const QString kClassField = QStringLiteral("class");
const QString kNameField = QStringLiteral("_name");
const QString kFrameField = QStringLiteral("_frame");
// A tray item is small: an archived frame beyond this is damaged and gives a 16 x 16 one.
constexpr int kMaxSide = 256;

// Built on first use, so a registration made during another file's static initialization already
// finds a constructed table.
QHash<QString, InstantiateFunc>& Registry() {
    static QHash<QString, InstantiateFunc> registry;
    return registry;
}

QRect ArchivedFrame(const Message& archive) {
    // An edge missing from the archive keeps its default. With all four missing the width is -1 -
    // 0 + 1 = 0, which fails the check below and gives the 16 x 16 frame.
    int32_t edges[4] = {0, 0, -1, -1};
    for (int i = 0; i < 4; ++i) archive.FindInt32(kFrameField, &edges[i], i);
    QRect frame(QPoint(edges[0], edges[1]), QPoint(edges[2], edges[3]));
    bool sane = frame.width() >= 1 && frame.width() <= kMaxSide && frame.height() >= 1 &&
                frame.height() <= kMaxSide;
    return sane ? frame : QRect(0, 0, 16, 16);
}

QString ArchivedName(const Message& archive) {
    QString name;
    archive.FindString(kNameField, &name);
    return name;
}

}  // namespace

DeskbarReplicant::DeskbarReplicant(const QRect& frame, const QString& name) {
    setObjectName(name);
    setGeometry(frame);
    // Like the menu it may open, a click is handled to its end before the next pulse.
    connect(&pulse_, &QTimer::timeout, this, [this] {
        if (!inMouseDown_) Pulse();
    });
}

DeskbarReplicant::DeskbarReplicant(const Message& archive)
    : DeskbarReplicant(ArchivedFrame(archive), ArchivedName(archive)) {}

int DeskbarReplicant::Archive(Message* into, bool) const {
    into->AddString(kClassField, QStringLiteral("DeskbarReplicant"));
    into->AddString(kNameField, objectName());
    QRect frame = geometry();
    // ArchivedFrame reads these back by index 0 to 3, so the order must stay left, top, right,
    // bottom. The edges are inclusive: 0, 0, 15, 15 is a 16 x 16 frame.
    for (int edge : {frame.left(), frame.top(), frame.right(), frame.bottom()}) {
        into->AddInt32(kFrameField, edge);
    }
    return 0;
}

void DeskbarReplicant::AttachedToWindow() {}

void DeskbarReplicant::MouseDown(const QPoint&) {}

void DeskbarReplicant::Pulse() {}

QIcon DeskbarReplicant::TrayIcon() const {
    QPixmap icon(size());
    // A new pixmap has undefined contents. Rendering without the window background flag then
    // leaves whatever Draw does not paint transparent.
    icon.fill(Qt::transparent);
    const_cast<DeskbarReplicant*>(this)->render(&icon, QPoint(), QRegion(), QWidget::DrawChildren);
    return QIcon(icon);
}

std::vector<MenuEntry> DeskbarReplicant::MenuEntries() const { return {}; }

void DeskbarReplicant::MenuEntryChosen(const Message&) {}

void DeskbarReplicant::SetPulseRate(qint64 microseconds) {
    if (microseconds <= 0) {
        pulse_.stop();
        return;
    }
    // The timer counts whole milliseconds: 1500 microseconds become 1 ms, and 500 would become 0,
    // a timer firing on every pass of the event loop, so 1 is the floor.
    pulse_.start(int(qBound<qint64>(1, microseconds / 1000, qint64(INT_MAX))));
}

qint64 DeskbarReplicant::PulseRate() const {
    return pulse_.isActive() ? qint64(pulse_.interval()) * 1000 : 0;
}

void DeskbarReplicant::DrawNow() { emit DrawRequested(); }

QString DeskbarReplicant::ToolTip() const { return objectName(); }

void DeskbarReplicant::GetMouse(QPoint* screenWhere, Qt::MouseButtons* buttons) const {
    *screenWhere = mouseWhere_;
    *buttons = mouseButtons_;
}

void DeskbarReplicant::DeliverMouseDown(const QPoint& screenWhere, Qt::MouseButtons buttons) {
    mouseWhere_ = screenWhere;
    mouseButtons_ = buttons;
    // The earlier value is restored, not false: a delivery nested in another one must not let
    // pulses through before the outer one ends.
    bool outer = inMouseDown_;
    inMouseDown_ = true;
    MouseDown(mapFromGlobal(screenWhere));
    inMouseDown_ = outer;
}

void DeskbarReplicant::DeliverMenuEntry(const Message& message) {
    bool outer = inMouseDown_;
    inMouseDown_ = true;
    MenuEntryChosen(message);
    inMouseDown_ = outer;
}

void DeskbarReplicant::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Draw(painter, event->rect());
}

void DeskbarReplicant::mousePressEvent(QMouseEvent* event) {
    DeliverMouseDown(event->globalPosition().toPoint(), event->buttons());
}

bool ValidateInstantiation(const Message& archive, const char* className) {
    QString value;
    // The field may hold several class names, one per index; the loop ends at the first index
    // without a value.
    for (int i = 0; archive.FindString(kClassField, &value, i); ++i) {
        if (value == QLatin1String(className)) return true;
    }
    return false;
}

void RegisterReplicant(const QString& signature, InstantiateFunc instantiate) {
    Registry().insert(signature, instantiate);
}

DeskbarReplicant* InstantiateReplicant(const Message& archive) {
    QString signature;
    if (!archive.FindString(QStringLiteral("add_on"), &signature)) return nullptr;
    // An unknown signature yields a null function pointer, which the next line turns into a null
    // view.
    InstantiateFunc instantiate = Registry().value(signature);
    return instantiate ? instantiate(archive) : nullptr;
}

}  // namespace platform
