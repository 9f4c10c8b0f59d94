// The alert of the editor's windows when the reminders file could not take a change.
#pragma once

// Shows "The reminders file could not be changed: REASON." and returns once it is closed.
void ShowStoreFailure(const char* reason);
