/*
 * Moves a termination signal out of the handler and into the event loop: the handler writes one
 * byte to a socket pair, and a notifier on the other end calls quit.
 */
#include "platform/deskbar_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    int saved = errno;
    char byte = 1;
    ssize_t written = write(signalPipe[0], &byte, 1);
    (void)written;
    errno = saved;
}

}  // namespace

bool QuitOnTerminationSignals(QCoreApplication* app) {
    // A later call reuses the existing pair. Being non-blocking, it can neither stall the handler
    // when full nor the drain loop below when empty.
    if (signalPipe[0] < 0 &&
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        return false;
    }
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        char bytes[16];
        while (read(signalPipe[1], bytes, sizeof bytes) > 0) {}
        app->quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace platform
