// The requests a tray host answers on its channel, and their fields. Every request
// carries "name", the item's name; every reply is a kReply message with "result".
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kDeskbarHasItem = 0x44426873;  // 'DBhs': "result" 1 when held, else 0
constexpr uint32_t kDeskbarAddItem = 0x44426164;  // 'DBad': "archive"; "result" 0 and "id", or -1
constexpr uint32_t kDeskbarRemoveItem = 0x4442726D;  // 'DBrm': "result" 0 once removed, or -1
constexpr uint32_t kDeskbarReply = 0x44427270;       // 'DBrp'

constexpr char kDeskbarNameField[] = "name";
constexpr char kDeskbarArchiveField[] = "archive";  // the flattened archive, in base64
constexpr char kDeskbarResultField[] = "result";
constexpr char kDeskbarIdField[] = "id";

// The environment variable through which the starter hands a new host the write end of a
// pipe: the host writes kDeskbarListening there once it listens on its channel and closes
// it, so the starter waits for exactly that, and sees a host that failed as the end of the
// pipe without the byte, once that host has ended.
constexpr char kDeskbarReadyFdVariable[] = "DESKBAR_READY_FD";
constexpr char kDeskbarListening = 'L';

}  // namespace platform
