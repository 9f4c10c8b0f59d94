/*
 * Builds the configuration as one string and returns it; nothing is written to disk here. The
 * status path, folder, URL, user name and password command go through JsonString, which keeps each
 * of them on one line.
 */
#include "sync/vdirsyncer_config.h"

#include <cstdio>

const char* const VDIRSYNCER_PAIR = "tocsinet";

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        // As unsigned, the bytes of UTF-8 text are 0x80 and up and are copied as they are; a
        // signed char would be negative and pass for a control character.
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string VdirsyncerConfigText(const SYNC_PATHS& paths, const SYNC_SETTINGS& settings) {
    std::string text = "# Written by Tocsinet from the [SYNC] settings of " + paths.Settings +
                       "; changes here are lost.\n"
                       "[general]\n"
                       "status_path = " +
                       JsonString(paths.Status) +
                       "\n\n"
                       "[pair " +
                       VDIRSYNCER_PAIR +
                       "]\n"
                       "a = \"tocsinet_local\"\n"
                       "b = \"tocsinet_server\"\n"
                       "collections = null\n"
                       "conflict_resolution = \"a wins\"\n\n"
                       "[storage tocsinet_local]\n"
                       "type = \"filesystem\"\n"
                       "path = " +
                       JsonString(paths.Vdir) +
                       "\n"
                       "fileext = \".ics\"\n\n"
                       "[storage tocsinet_server]\n"
                       "type = \"caldav\"\n"
                       "url = " +
                       JsonString(settings.Url) + "\n";
    // The optional keys must come last, since they belong to the section opened last, the server
    // storage.
    if (!settings.Username.empty()) text += "username = " + JsonString(settings.Username) + "\n";
    if (!settings.PasswordCommand.empty()) {
        // The whole command is one argument of sh -c, so its own spaces, pipes and quotes are left
        // to the shell.
        text += "password.fetch = [\"command\", \"sh\", \"-c\", " +
                JsonString(settings.PasswordCommand) + "]\n";
    }
    return text;
}
