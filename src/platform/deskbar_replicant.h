// DeskbarReplicant: the base of a view that lives in the desktop tray. The view archives
// itself into a Message, which travels to the tray host process; the host rebuilds it
// through the instantiation function registered for the archive's "add_on" signature,
// shows what Draw paints as the tray icon, hands clicks to MouseDown and, once the view
// has set a pulse rate in AttachedToWindow, calls Pulse periodically. Everything runs on
// the GUI thread.
#pragma once

#include "platform/message.h"

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

class QPainter;

namespace platform {

// One entry of the view's menu; an empty label is a separator.
struct MenuEntry {
    QString label;
    Message message;
};

class DeskbarReplicant : public QWidget {
    Q_OBJECT

public:
    // A view named name whose frame has inclusive edges.
    DeskbarReplicant(const QRect& frame, const QString& name);
    // A view with the name and frame kept in archive by Archive.
    explicit DeskbarReplicant(const Message& archive);

    // Adds "class" = "DeskbarReplicant" and the view's name and frame; subclasses add
    // their own fields after calling it. Returns 0.
    virtual int Archive(Message* into, bool deep) const;
    // Called by the host once the view is in place.
    virtual void AttachedToWindow();
    // Paints the view; update is the area that needs it, in view coordinates.
    virtual void Draw(QPainter& painter, const QRect& update) = 0;
    // A mouse button went down on the view; where is in view coordinates.
    virtual void MouseDown(const QPoint& where);
    virtual void Pulse();

    // The icon a tray shows: what Draw paints, at every size the tray may ask for. The
    // default renders Draw at the view's size; a view with fixed images returns icons it
    // built once, so that nothing is drawn while it runs.
    virtual QIcon TrayIcon() const;
    // The view's menu, for trays that draw the menu themselves; none by default.
    virtual std::vector<MenuEntry> MenuEntries() const;
    // An entry of MenuEntries was chosen.
    virtual void MenuEntryChosen(const Message& message);
    // The text a tray shows over the icon; the view's name by default. The host reads it
    // again whenever the view asks to be drawn.
    virtual QString ToolTip() const;

    // Calls Pulse every microseconds from now on; 0 or less stops the pulse.
    void SetPulseRate(qint64 microseconds);
    qint64 PulseRate() const;

    // Paints the view right away wherever it is shown, instead of at a later update.
    void DrawNow();

    // The screen position of the click being handled and the buttons it pressed.
    void GetMouse(QPoint* screenWhere, Qt::MouseButtons* buttons) const;
    // Hands a click at screenWhere with buttons to MouseDown. No pulse comes while
    // MouseDown runs, even while it waits for a menu or an alert.
    void DeliverMouseDown(const QPoint& screenWhere, Qt::MouseButtons buttons);
    // Hands a chosen menu entry to MenuEntryChosen, with no pulse while it runs.
    void DeliverMenuEntry(const Message& message);

signals:
    // DrawNow was called: the host repaints the view, or the tray icon, before returning.
    void DrawRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer pulse_;
    QPoint mouseWhere_;
    Qt::MouseButtons mouseButtons_;
    bool inMouseDown_ = false;
};

// Rebuilds a view from its archive, or returns null when the archive is not of its class.
using InstantiateFunc = DeskbarReplicant* (*)(const Message& archive);

// True when archive was made by a view of class className: its "class" field lists it.
bool ValidateInstantiation(const Message& archive, const char* className);

// Makes instantiate the rebuilder of archives whose "add_on" field is signature.
void RegisterReplicant(const QString& signature, InstantiateFunc instantiate);

// The view rebuilt from archive by the function registered for its "add_on", or null.
DeskbarReplicant* InstantiateReplicant(const Message& archive);

}  // namespace platform
