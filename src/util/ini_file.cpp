#include "util/ini_file.h"

#include "util/file_rewrite.h"
#include "util/string_helpers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the next line, its line feed included, into line. False at the end of the file.
bool ReadLine(FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return !line.empty();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return std::strncmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The value of an entry line whose key (the text before the first "=") is exactly key,
// or null. The line's text ends at its first NUL byte, as for every other line test.
const char* EntryValue(const std::string& line, const char* key) {
    const char* equals = std::strchr(line.c_str(), '=');
    if (!equals) return nullptr;
    size_t keyLength = std::strlen(key);
    if (static_cast<size_t>(equals - line.c_str()) != keyLength) return nullptr;
    return std::strncmp(line.c_str(), key, keyLength) == 0 ? equals + 1 : nullptr;
}

// Copies the settings from in to out with key set to text in section (see WriteString).
bool Rewrite(FILE* in, FILE* out, const std::string& header, const char* key, const char* text) {
    std::string line;
    bool inSection = false;
    bool written = false;
    bool lineOpen = false;  // the last line copied did not end with a line feed
    auto copy = [&] {
        lineOpen = line.back() != '\n';
        return std::fwrite(line.data(), 1, line.size(), out) == line.size();
    };
    auto putEntry = [&] {
        written = true;
        return std::fprintf(out, "%s=%s\n", key, text) >= 0;
    };
    while (ReadLine(in, line)) {
        if (line[0] == '[') {
            if (StartsWith(line, header)) {
                inSection = true;
            } else {
                if (inSection && !written && !putEntry()) return false;
                inSection = false;
            }
            if (!copy()) return false;
        } else if (line[0] != ';' && !written && inSection && EntryValue(line, key)) {
            if (!putEntry()) return false;
            lineOpen = false;
        } else if (!copy()) {
            return false;
        }
    }
    if (std::ferror(in)) return false;
    if (written) return true;
    // A last line without its line feed is ended first, so the appended text starts a
    // line of its own and leaves that line's value as it was.
    if (lineOpen && std::fputc('\n', out) == EOF) return false;
    if (!inSection && std::fprintf(out, "%s\n", header.c_str()) < 0) return false;
    return putEntry();
}

// A colour as the settings file holds it: "red green blue" in decimal.
void FormatColor(rgb_color color, char (&text)[16]) {
    std::snprintf(text, sizeof text, "%d %d %d", color.red, color.green, color.blue);
}

}  // namespace

INI_FILE::INI_FILE(const char* path) : Path(path ? path : "") {}

std::string INI_FILE::ReadString(const char* section, const char* key,
                                 const char* defaultText) const {
    std::string value = defaultText ? defaultText : "";
    const std::string header = std::string("[") + section + "]";
    FILE* file = Path.empty() ? nullptr : std::fopen(Path.c_str(), "rb");
    if (!file) return value;
    std::string line;
    bool inSection = false;
    while (ReadLine(file, line)) {
        if (line[0] == '[') {
            inSection = StartsWith(line, header);
        } else if (line[0] != ';' && inSection) {
            if (const char* found = EntryValue(line, key)) {
                value = found;
                Trim(&value[0]);
                value.resize(std::strlen(value.c_str()));
                break;
            }
        }
    }
    std::fclose(file);
    return value;
}

void INI_FILE::ReadString(const char* section, const char* key, const char* defaultText, char* out,
                          size_t outSize) const {
    if (outSize == 0) return;
    std::snprintf(out, outSize, "%s", ReadString(section, key, defaultText).c_str());
}

int INI_FILE::ReadInt(const char* section, const char* key, int defaultValue) const {
    char defaultText[16];
    char text[16];
    std::snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
    ReadString(section, key, defaultText, text, sizeof text);
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

rgb_color INI_FILE::ReadColor(const char* section, const char* key, rgb_color defaultValue) const {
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
    // A line feed in the text would end the entry early and start lines of its own.
    if (!text || std::strchr(text, '\n') || Path.empty()) return 1;
    FileRewrite rewrite;
    if (!rewrite.Begin(Path)) return 1;
    const std::string header = std::string("[") + section + "]";
    if (!Rewrite(rewrite.Current(), rewrite.Replacement(), header, key, text)) return 1;
    return rewrite.Commit() ? 0 : 1;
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
