// Launching documents: a local file is opened with the application the desktop
// associates with its type (an HTML page in the user's web browser).
#pragma once

#include <QString>

namespace platform {

// False, opening nothing, when the file does not exist or no application could open it.
bool LaunchDocument(const QString& path);

}  // namespace platform
