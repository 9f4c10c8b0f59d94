// Fuzzes what the tray host reads from its channel. Input: one byte, the size of the pieces
// in which the rest arrives (1 to 256 bytes, as reads would bring it), then the bytes the
// host reads. As the host does, frames are taken off
// the buffer as the host takes them, and each request's archive is decoded as the host
// decodes it. Besides staying in bounds, the framing must keep its word: a frame is taken
// only whole and leaves the rest of the buffer, "not yet" and "invalid" leave the buffer
// alone, nothing taken once invalid, and a taken message flattens to bytes that
// unflatten to the same message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "platform/deskbar_protocol.h"
#include "platform/local_channel.h"
#include "platform/message.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// The message again from its own flattened bytes, and the same bytes once more.
void RequireStableFlattening(const platform::Message& message) {
    QByteArray flat = message.Flatten();
    platform::Message again;
    Require(again.Unflatten(flat), "a flattened message does not unflatten");
    Require(again.what == message.what, "unflattening changed the code");
    Require(again.Flatten() == flat, "unflattening changed the fields");
}

// What the host does with one request: the item's name, and for an add its archive.
void Handle(const platform::Message& request) {
    RequireStableFlattening(request);
    QString name;
    request.FindString(platform::kDeskbarNameField, &name);
    QString encoded;
    if (!request.FindString(platform::kDeskbarArchiveField, &encoded)) return;
    platform::Message archive;
    if (archive.Unflatten(QByteArray::fromBase64(encoded.toLatin1()))) {
        RequireStableFlattening(archive);
        QString text;
        int32_t number;
        archive.FindString(QStringLiteral("class"), &text);
        archive.FindString(QStringLiteral("HomeDir"), &text);
        archive.FindInt32(QStringLiteral("frame"), &number, 1);
    }
}

// Takes every whole frame off buffer; false once the buffer holds an invalid one.
bool TakeAll(QByteArray* buffer) {
    for (;;) {
        QByteArray before = *buffer;
        platform::Message request;
        int taken = platform::TakeChannelMessage(buffer, &request);
        if (taken != 1) {
            Require(*buffer == before, "a frame that is not taken changed the buffer");
            return taken == 0;
        }
        Require(buffer->size() < before.size() && before.endsWith(*buffer),
                "taking a frame did not take exactly the front of the buffer");
        Handle(request);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t(bytes[0]) + 1;
    QByteArray buffer;
    for (size_t at = 1; at < size; at += piece) {
        buffer.append(reinterpret_cast<const char*>(bytes + at),
                      qsizetype(std::min(piece, size - at)));
        if (!TakeAll(&buffer)) return 0;  // the host ends such a connection
    }
    return 0;
}
