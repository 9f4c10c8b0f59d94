// Termination signals as an ordinary quit: SIGTERM, SIGINT and SIGHUP end the event loop
// the same way a quit request does, so whatever follows the loop (closing the item, its
// files) runs as on any other exit. The handler only writes a byte to a pipe whose other
// end the event loop watches.
#pragma once

class QCoreApplication;

namespace platform {

// Installs the handlers for app. False when the pipe could not be made.
bool QuitOnTerminationSignals(QCoreApplication* app);

}  // namespace platform
