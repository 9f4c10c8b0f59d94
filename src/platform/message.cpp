/*
 * Keeps a message as an ordered list of typed, named fields and converts it to and from one block
 * of bytes. The Add methods append, the Find methods search by type, name and index, and Flatten
 * writes the fields in the order they were added. Unflatten reads the same layout through Reader,
 * whose methods return false instead of passing the end, and any failure rejects the whole block.
 */
#include "platform/message.h"

namespace platform {

namespace {

// Flattened form, integers little-endian:
//   "TMSG", what (u32), field count (u32), then per field:
//   type (u8: 'S', 'I' or 'R'), name length (u32), name (UTF-8),
//   then for 'S' and 'R' text length (u32) and text (UTF-8), for 'I' the value (i32).
constexpr char kMagic[4] = {'T', 'M', 'S', 'G'};
// Type byte, name length, and either a text length or a value: 9 bytes for a field with an empty
// name and text.
constexpr int kSmallestField = 1 + 4 + 4;

void PutU32(QByteArray& out, uint32_t value) {
    // The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>(value >> shift));
}

void PutText(QByteArray& out, const QString& text) {
    QByteArray utf8 = text.toUtf8();
    PutU32(out, static_cast<uint32_t>(utf8.size()));
    out.append(utf8);
}

// Reads from a byte range, refusing to step past its end.
class Reader {
public:
    // Holds a reference, not a copy, so the bytes must outlive the reader.
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    qsizetype Remaining() const { return bytes_.size() - pos_; }

    bool U8(uint8_t* out) {
        if (Remaining() < 1) return false;
        *out = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U32(uint32_t* out) {
        if (Remaining() < 4) return false;
        uint32_t value = 0;
        // The inner cast to uint8_t matters where char is signed: 0xFF would otherwise widen to
        // 0xFFFFFFFF and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        *out = value;
        return true;
    }
    bool Text(QString* out) {
        uint32_t length;
        // Compared in 64 bits, so a huge length cannot turn negative and pass.
        if (!U32(&length) || length > static_cast<uint64_t>(Remaining())) return false;
        *out = QString::fromUtf8(bytes_.constData() + pos_, static_cast<qsizetype>(length));
        pos_ += length;
        return true;
    }
    bool Magic() {
        if (Remaining() < 4 || bytes_.left(4) != QByteArray(kMagic, 4)) return false;
        pos_ += 4;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

}  // namespace

// Adding a name again does not replace its value: the second one is found at index 1.
void Message::AddString(const QString& name, const QString& value) {
    fields_.push_back({FieldType::String, name, value, 0});
}

void Message::AddInt32(const QString& name, int32_t value) {
    fields_.push_back({FieldType::Int32, name, QString(), value});
}

void Message::AddRef(const QString& name, const QString& path) {
    fields_.push_back({FieldType::Ref, name, path, 0});
}

const Message::Field* Message::FindField(FieldType type, const QString& name, int index) const {
    for (const Field& field : fields_) {
        // The index counts down only on a match of type and name, since && stops earlier
        // otherwise. Index 1 skips the first match and returns the second.
        if (field.type == type && field.name == name && index-- == 0) return &field;
    }
    return nullptr;
}

bool Message::FindString(const QString& name, QString* out, int index) const {
    const Field* field = FindField(FieldType::String, name, index);
    if (field) *out = field->text;
    return field != nullptr;
}

bool Message::FindInt32(const QString& name, int32_t* out, int index) const {
    const Field* field = FindField(FieldType::Int32, name, index);
    if (field) *out = field->number;
    return field != nullptr;
}

bool Message::FindRef(const QString& name, QString* out, int index) const {
    const Field* field = FindField(FieldType::Ref, name, index);
    if (field) *out = field->text;
    return field != nullptr;
}

QByteArray Message::Flatten() const {
    QByteArray out(kMagic, 4);
    PutU32(out, what);
    PutU32(out, static_cast<uint32_t>(fields_.size()));
    for (const Field& field : fields_) {
        out.append(static_cast<char>(field.type));
        PutText(out, field.name);
        if (field.type == FieldType::Int32)
            PutU32(out, static_cast<uint32_t>(field.number));
        else
            PutText(out, field.text);
    }
    return out;
}

bool Message::Unflatten(const QByteArray& bytes) {
    Reader in(bytes);
    uint32_t newWhat;
    uint32_t count;
    if (!in.Magic() || !in.U32(&newWhat) || !in.U32(&count)) return false;
    // Bounds the count before reserve allocates for it: with 18 bytes left, at most 18 / 9 = 2
    // fields can follow.
    if (count > static_cast<uint64_t>(in.Remaining() / kSmallestField)) return false;
    std::vector<Field> newFields;
    newFields.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type;
        Field field{FieldType::Int32, QString(), QString(), 0};
        if (!in.U8(&type) || !in.Text(&field.name)) return false;
        if (type == static_cast<uint8_t>(FieldType::Int32)) {
            uint32_t number;
            if (!in.U32(&number)) return false;
            field.number = static_cast<int32_t>(number);
        } else if (type == static_cast<uint8_t>(FieldType::String) ||
                   type == static_cast<uint8_t>(FieldType::Ref)) {
            // The cast comes after the check against the known values, so field.type never holds
            // an undefined one.
            field.type = static_cast<FieldType>(type);
            if (!in.Text(&field.text)) return false;
        } else {
            return false;
        }
        newFields.push_back(std::move(field));
    }
    // Bytes left over after the last field make the block invalid.
    if (in.Remaining() != 0) return false;
    // The message changes only here, once everything has parsed; after a failure it keeps its
    // former content.
    what = newWhat;
    fields_ = std::move(newFields);
    return true;
}

}  // namespace platform
