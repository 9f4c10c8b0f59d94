// The requests a tray host answers on its channel, and their fields. Every request
// carries "name", the item's name; every reply is a kReply message with "result".
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kDeskbarHasItem = 0x44426873;     // 'DBhs': "result" 1 when held, else 0
constexpr uint32_t kDeskbarAddItem = 0x44426164;     // 'DBad': "archive"; "result" 0 and "id", or -1
constexpr uint32_t kDeskbarRemoveItem = 0x4442726D;  // 'DBrm': "result" 0 once removed, or -1
constexpr uint32_t kDeskbarReply = 0x44427270;       // 'DBrp'

constexpr char kDeskbarNameField[] = "name";
constexpr char kDeskbarArchiveField[] = "archive";   // the flattened archive, in base64
constexpr char kDeskbarResultField[] = "result";
constexpr char kDeskbarIdField[] = "id";

}  // namespace platform
