/*
 * Builds the alert text in a 256-byte buffer, cutting a longer reason short, before showing it.
 */
#include "editor/store_failure.h"

#include "util/drawing_helpers.h"

#include <cstdio>

void ShowStoreFailure(const char* reason) {
    char text[256];
    std::snprintf(text, sizeof text, "The reminders file could not be changed: %s.", reason);
    MessageBox(text);
}
