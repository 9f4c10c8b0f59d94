// LocalChannel: the per-user local socket on which the tray host answers. The socket
// lives in the user's private runtime directory (owned by the user, mode 0700:
// $XDG_RUNTIME_DIR, or without it ~/.cache/Tocsinet-runtime), both
// ends check that the peer runs as the same user, and messages travel as frames: a
// 4-byte little-endian length, then the flattened Message, at most kMaxChannelFrame
// bytes.
#pragma once

#include "platform/message.h"

#include <QByteArray>
#include <QString>

class QLocalSocket;

namespace platform {

constexpr int kMaxChannelFrame = 64 * 1024;

// "<runtime dir>/<name>-<uid>". Empty when name is empty or holds anything but ASCII
// letters, digits, '.', '_' and '-', or when the runtime directory is not one that
// belongs to this user alone (an existing one of another owner or with a wider mode is
// refused, never used or changed).
QString LocalChannelPath(const QString& name);

// True when the process at the other end of the connected socket runs as this user.
bool PeerIsSameUser(const QLocalSocket& socket);

// Queues message on the socket as one frame; false when it does not fit in a frame.
bool WriteChannelMessage(QLocalSocket* socket, const Message& message);

// Takes the first frame off the front of buffer: 1 with the message in *message, 0 when
// the buffer does not hold a whole frame yet, -1 when its bytes are no valid frame.
int TakeChannelMessage(QByteArray* buffer, Message* message);

// Connects to the channel at path, sends request and waits for the reply, all within
// timeoutMs. 1 with the reply in *reply; 0 when nobody listens at path; -1 when a peer
// is there but no valid reply came from it in time.
int CallChannel(const QString& path, const Message& request, Message* reply, int timeoutMs);

}  // namespace platform
