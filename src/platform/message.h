// Message: the unit of work between windows. A message carries a `what` code (the
// program's plain decimal codes, or the four-character platform codes below) and any
// number of named fields of three kinds: strings, 32-bit integers and file references
// (absolute paths). Several values may share a name; they are read back by index in the
// order they were added. A message flattens to bytes and back, which is how an archived
// view travels to another process; Unflatten accepts any bytes and refuses whatever is
// not a complete, well-formed flattened message.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

// Platform codes keep their four-character values.
constexpr uint32_t B_QUIT_REQUESTED = 0x5F515251;  // '_QRQ': the window closes
constexpr uint32_t B_REFS_RECEIVED = 0x5F525243;   // '_RRC': files chosen, field "refs"

class Message {
public:
    Message() = default;
    explicit Message(uint32_t what) : what(what) {}

    uint32_t what = 0;

    void AddString(const QString& name, const QString& value);
    void AddInt32(const QString& name, int32_t value);
    void AddRef(const QString& name, const QString& path);

    // Each returns false, leaving *out alone, when the message has no value of that kind
    // under that name at that index.
    bool FindString(const QString& name, QString* out, int index = 0) const;
    bool FindInt32(const QString& name, int32_t* out, int index = 0) const;
    bool FindRef(const QString& name, QString* out, int index = 0) const;

    QByteArray Flatten() const;
    // Replaces this message by the one flattened in bytes and returns true; on malformed
    // bytes returns false and leaves this message unchanged.
    bool Unflatten(const QByteArray& bytes);

private:
    enum class FieldType : uint8_t { String = 'S', Int32 = 'I', Ref = 'R' };
    struct Field {
        FieldType type;
        QString name;
        QString text;    // String and Ref
        int32_t number;  // Int32
    };

    const Field* FindField(FieldType type, const QString& name, int index) const;

    std::vector<Field> fields_;
};

}  // namespace platform
