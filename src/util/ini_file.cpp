#include "util/ini_file.h"

#include "util/string_helpers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line is handled in pieces of at most this many characters.
constexpr size_t kPieceLength = 127;
// Room for "[section]", terminating NUL included.
constexpr size_t kHeaderSize = 64;

// Copies text (null as "") into out, cut to outSize - 1 characters.
void CopyText(char* out, size_t outSize, const char* text) {
    if (outSize == 0 || out == text) return;
    std::snprintf(out, outSize, "%s", text ? text : "");
}

// Makes "[section]"; false when it does not fit, so that a longer name can never match
// the header of a section whose name it merely begins with.
bool MakeHeader(const char* section, char (&header)[kHeaderSize]) {
    int length = std::snprintf(header, sizeof header, "[%s]", section);
    return length > 0 && static_cast<size_t>(length) < sizeof header;
}

// Reads the next piece of a line: up to kPieceLength characters, ending after a line
// feed. Returns its length (bytes, NULs included), 0 at the end of the file.
size_t ReadPiece(FILE* file, char (&piece)[kPieceLength + 1]) {
    size_t length = 0;
    int c;
    while (length < kPieceLength && (c = std::getc(file)) != EOF) {
        piece[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    piece[length] = '\0';
    return length;
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The value of an entry line whose key (the text before the first "=") is exactly key,
// or null.
const char* EntryValue(const char* piece, const char* key) {
    const char* equals = std::strchr(piece, '=');
    if (!equals) return nullptr;
    size_t keyLength = std::strlen(key);
    if (static_cast<size_t>(equals - piece) != keyLength) return nullptr;
    return std::strncmp(piece, key, keyLength) == 0 ? equals + 1 : nullptr;
}

// The directory part of path ("." for a bare name) into dir.
bool DirectoryOf(const char* path, char* dir, size_t dirSize) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return std::snprintf(dir, dirSize, ".") == 1;
    int length = slash == path ? 1 : static_cast<int>(slash - path);
    int written = std::snprintf(dir, dirSize, "%.*s", length, path);
    return written == length && static_cast<size_t>(written) < dirSize;
}

// Copies the settings from in to out with key set to text in section (see WriteString).
bool Rewrite(FILE* in, FILE* out, const char* header, const char* key, const char* text) {
    char piece[kPieceLength + 1];
    bool inSection = false;
    bool written = false;
    bool lineOpen = false;  // the last piece copied did not end its line
    auto copy = [&](size_t length) {
        lineOpen = piece[length - 1] != '\n';
        return std::fwrite(piece, 1, length, out) == length;
    };
    auto putEntry = [&] {
        written = true;
        return std::fprintf(out, "%s=%s\n", key, text) >= 0;
    };
    size_t length;
    while ((length = ReadPiece(in, piece)) > 0) {
        if (piece[0] == '[') {
            if (StartsWith(piece, header)) {
                inSection = true;
            } else {
                if (inSection && !written && !putEntry()) return false;
                inSection = false;
            }
            if (!copy(length)) return false;
        } else if (piece[0] != ';' && !written && inSection && EntryValue(piece, key)) {
            if (!putEntry()) return false;
            lineOpen = false;
        } else if (!copy(length)) {
            return false;
        }
    }
    if (std::ferror(in)) return false;
    if (written) return true;
    // A last line without its line feed is ended first, so the appended text starts a
    // line of its own and leaves that line's value as it was.
    if (lineOpen && std::fputc('\n', out) == EOF) return false;
    if (!inSection && std::fprintf(out, "%s\n", header) < 0) return false;
    return putEntry();
}

// A colour as the settings file holds it: "red green blue" in decimal.
void FormatColor(rgb_color color, char (&text)[16]) {
    std::snprintf(text, sizeof text, "%d %d %d", color.red, color.green, color.blue);
}

// Flushes a finished rename to disk; the settings are already in place if this fails.
void SyncDirectory(const char* dir) {
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

INI_FILE::INI_FILE(const char* path) {
    // A path that does not fit is refused rather than cut: a shortened path would name
    // another file. The empty path opens nothing.
    if (!path || std::snprintf(Path, sizeof Path, "%s", path) >= static_cast<int>(sizeof Path))
        Path[0] = '\0';
}

void INI_FILE::ReadString(const char* section, const char* key, const char* defaultText,
                          char* out, size_t outSize) {
    CopyText(out, outSize, defaultText);
    char header[kHeaderSize];
    if (outSize == 0 || !MakeHeader(section, header)) return;
    FILE* file = std::fopen(Path, "rb");
    if (!file) return;
    char piece[kPieceLength + 1];
    bool inSection = false;
    while (ReadPiece(file, piece) > 0) {
        if (piece[0] == '[') {
            inSection = StartsWith(piece, header);
        } else if (piece[0] != ';' && inSection) {
            if (const char* value = EntryValue(piece, key)) {
                CopyText(out, outSize, value);
                Trim(out);
                break;
            }
        }
    }
    std::fclose(file);
}

int INI_FILE::ReadInt(const char* section, const char* key, int defaultValue) {
    char defaultText[16];
    char text[16];
    std::snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
    ReadString(section, key, defaultText, text, sizeof text);
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

rgb_color INI_FILE::ReadColor(const char* section, const char* key, rgb_color defaultValue) {
    char defaultText[16];
    char text[16];
    FormatColor(defaultValue, defaultText);
    ReadString(section, key, defaultText, text, sizeof text);
    uint8_t components[3] = {defaultValue.red, defaultValue.green, defaultValue.blue};
    const char* p = text;
    for (uint8_t& component : components) {
        char* end;
        long value = std::strtol(p, &end, 10);
        if (end == p) break;
        component = static_cast<uint8_t>(static_cast<unsigned long>(value) & 0xFF);
        p = end;
    }
    return rgb_color{components[0], components[1], components[2], 255};
}

int INI_FILE::WriteString(const char* section, const char* key, const char* text) {
    char header[kHeaderSize];
    // A line feed in the text would end the entry early and start lines of its own.
    if (!text || std::strchr(text, '\n') || !MakeHeader(section, header)) return 1;
    char dir[INI_PATH_SIZE];
    char tempPath[INI_PATH_SIZE + 24];
    if (!DirectoryOf(Path, dir, sizeof dir) ||
        std::snprintf(tempPath, sizeof tempPath, "%s/ini_file.tmp.XXXXXX", dir) >=
            static_cast<int>(sizeof tempPath))
        return 1;

    FILE* in = std::fopen(Path, "rb");
    if (!in) return 1;
    struct stat status;
    if (fstat(fileno(in), &status) != 0) {
        std::fclose(in);
        return 1;
    }
    int fd = mkstemp(tempPath);
    if (fd < 0) {
        std::fclose(in);
        return 1;
    }
    FILE* out = fdopen(fd, "wb");
    bool ok = out != nullptr;
    if (!out) close(fd);
    if (ok) {
        // The new file gets the old one's permissions where the file system keeps them.
        fchmod(fd, status.st_mode & 07777);
        ok = Rewrite(in, out, header, key, text);
        ok = std::fflush(out) == 0 && ok;
        ok = ok && fsync(fd) == 0;
        ok = std::fclose(out) == 0 && ok;
    }
    std::fclose(in);
    if (ok) ok = std::rename(tempPath, Path) == 0;
    if (!ok) {
        unlink(tempPath);
        return 1;
    }
    SyncDirectory(dir);
    return 0;
}

int INI_FILE::WriteInt(const char* section, const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteString(section, key, text);
}

int INI_FILE::WriteColor(const char* section, const char* key, rgb_color value) {
    char text[16];
    FormatColor(value, text);
    return WriteString(section, key, text);
}
