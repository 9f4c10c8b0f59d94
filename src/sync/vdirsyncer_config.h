// The vdirsyncer configuration Tocsinet writes from its [SYNC] settings: one pair
// "tocsinet" between the vdir (filesystem storage, .ics files) and the CalDAV calendar at
// Url (collections = null: the URL is the calendar itself). The password is fetched by
// vdirsyncer from PasswordCommand run through sh; the file never holds a password.
// Every value is written as a JSON string, so no setting can add lines or keys.
#pragma once

#include <string>

#include "sync/sync_paths.h"
#include "sync/sync_settings.h"

// The name of the pair in the configuration.
extern const char* const VDIRSYNCER_PAIR;

std::string VdirsyncerConfigText(const SYNC_PATHS& paths, const SYNC_SETTINGS& settings);

// text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
