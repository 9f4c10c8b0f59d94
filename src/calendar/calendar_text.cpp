/*
 * Writes libical components out as one VCALENDAR text and reads such a text back into CalendarItem
 * records. On reading, ReadCalendarText feeds the parser through NextLine, and each finished root
 * goes to AddItems, which picks out the events and to-dos and has AddItem copy what is needed. The
 * records own their strings and reminders, so the libical tree can be freed at once. Both
 * directions call InitCalendarLibrary before any other libical call.
 */
#include "calendar/calendar_text.h"

#include <algorithm>
#include <cstring>

#include "calendar/ical_mapping.h"

namespace {

// Hands the text to libical's parser one line at a time, the way fgets would.
struct TextSource {
    const char* next;
    const char* end;
};

char* NextLine(char* out, size_t size, void* data) {
    TextSource* source = static_cast<TextSource*>(data);
    // One byte of text and the closing NUL are the least a call can deliver, hence the minimum
    // size of 2. Null tells libical that the text has ended.
    if (source->next >= source->end || size < 2) return nullptr;
    // A line longer than the buffer goes out in pieces: with size 3, "ABCD\n" arrives as "AB",
    // "CD" and "\n". The newline is kept, as it marks where the line is complete.
    const char* stop = std::min(source->end, source->next + (size - 1));
    const char* newline =
        static_cast<const char*>(std::memchr(source->next, '\n', stop - source->next));
    if (newline) stop = newline + 1;
    size_t length = static_cast<size_t>(stop - source->next);
    std::memcpy(out, source->next, length);
    out[length] = '\0';
    source->next = stop;
    return out;
}

void AddItem(icalcomponent* component, std::vector<CalendarItem>* items) {
    CalendarItem item;
    item.uid = ItemUid(component);
    item.summary = ItemSummary(component);
    item.changed = ItemChangeTime(component);
    // When the mapping fails, the item is still listed, with its reason and an all-zero reminder.
    item.mapped = ItemToReminder(component, &item.reminder, &item.cut, &item.reason);
    items->push_back(std::move(item));
}

// Every VEVENT and VTODO of a parsed root: the root itself, or the items of a VCALENDAR.
void AddItems(icalcomponent* root, std::vector<CalendarItem>* items) {
    icalcomponent_kind kind = icalcomponent_isa(root);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
        AddItem(root, items);
        return;
    }
    // Another kind of root adds nothing, and inside a VCALENDAR the same test passes over children
    // such as VTIMEZONE.
    if (kind != ICAL_VCALENDAR_COMPONENT) return;
    for (icalcomponent* child = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        icalcomponent_kind childKind = icalcomponent_isa(child);
        if (childKind == ICAL_VEVENT_COMPONENT || childKind == ICAL_VTODO_COMPONENT)
            AddItem(child, items);
    }
}

// Outside text as it may be printed: control characters become "?", at most 100 bytes.
std::string PrintableText(const std::string& text) {
    std::string shown = text.substr(0, 100);
    for (char& c : shown) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    // The replacement keeps the length, so the sizes differ only after a cut: 130 bytes become 100
    // plus the dots.
    if (shown.size() < text.size()) shown += "...";
    return shown;
}

}  // namespace

std::string CalendarText(const std::vector<icalcomponent*>& items) {
    InitCalendarLibrary();
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Tocsinet//Tocsinet 1.0//EN"));
    // The calendar takes ownership of what is added, so it gets clones: freeing it below leaves
    // the caller's items alone.
    for (icalcomponent* item : items)
        icalcomponent_add_component(calendar, icalcomponent_new_clone(item));
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return result;
}

bool ReadCalendarText(const std::string& text, std::vector<CalendarItem>* items,
                      std::string* error) {
    InitCalendarLibrary();
    items->clear();
    // NextLine hands out C strings, in which a NUL would hide the rest of the line.
    if (text.find('\0') != std::string::npos) {
        *error = "it holds NUL bytes, which iCalendar text never does";
        return false;
    }
    TextSource source{text.data(), text.data() + text.size()};
    icalparser* parser = icalparser_new();
    if (!parser) {
        *error = "out of memory";
        return false;
    }
    icalparser_set_gen_data(parser, &source);
    bool sawRoot = false;
    char* line;
    do {
        line = icalparser_get_line(parser, NextLine);
        // A component comes back only once a line completes a root, so several roots in one text
        // arrive one by one.
        if (icalcomponent* root = icalparser_add_line(parser, line)) {
            sawRoot = true;
            AddItems(root, items);
            icalcomponent_free(root);
        }
        if (line) icalmemory_free_buffer(line);
    } while (line);
    icalparser_free(parser);
    // A complete calendar without items still counts as success, with items left empty.
    if (!sawRoot) {
        *error = "it holds no iCalendar data";
        return false;
    }
    return true;
}

std::string DescribeItem(const CalendarItem& item) {
    std::string text = "item ";
    if (!item.uid.empty()) text += "UID " + PrintableText(item.uid) + " ";
    return text + "\"" + PrintableText(item.summary) + "\"";
}
