// Deskbar: the desktop tray as the program sees it. An item is a view (DeskbarReplicant)
// known by its name; it lives in a tray host process of its own (deskbar_host.h), which
// answers on the item's per-user channel. Made on the stack for each use; every call
// blocks for at most a few seconds, except a removal, which waits up to a minute for the
// view's destructor to finish.
#pragma once

#include "platform/deskbar_replicant.h"

#include <QString>

#include <cstdint>

namespace platform {

class Deskbar {
public:
    // True when a host holds an item of that name.
    bool HasItem(const QString& name) const;

    // Archives view, starts a host for its name (this executable with "--deskbar NAME",
    // detached, in a session of its own) and hands it the archive to rebuild the view
    // from. 0 with the item's id in *id (when id is not null); -1 when no host took it.
    int AddItem(const DeskbarReplicant* view, int32_t* id = nullptr);

    // Removes the item: its host destroys the view and ends. From another process the
    // call returns once the view is gone; within the host, the removal follows when
    // control returns to the event loop. 0, or -1 when there is no such item.
    int RemoveItem(const QString& name);
};

// Makes every item of this process (and of the hosts it starts, which run the same
// executable and set the same key) distinct from items of the same name under other
// keys: the program passes its home directory, so that one copy runs per home. The
// channel is then named "NAME.<16 hex digits of the key's SHA-256>". An empty key (the
// default) is one item per name and user.
void SetDeskbarScope(const QString& key);

// The channel path of the item name in the current scope (LocalChannelPath).
QString DeskbarChannelPath(const QString& name);

}  // namespace platform
