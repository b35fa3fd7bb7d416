/*
 * Funnels several quit triggers into requestQuit(), which goes on to terminate() or parks the
 * request in _pending until the reply comes. A signal crosses from its handler to the event loop
 * through a pipe and a socket notifier, so the delegate is asked in ordinary code, not inside the
 * handler. The _terminated flag lets each coordinator emit willTerminate() at most once.
 */
#include "platform/gui/QuitCoordinator.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

QuitCoordinator *g_installed = nullptr;
int g_signalPipe[2] = {-1, -1};

extern "C" void writeSignalByte(int)
{
    // write() may change errno while the interrupted code is about to read it, so the old value is
    // put back.
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe: one write on a non-blocking pipe; a full pipe already wakes us.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitCoordinator::QuitCoordinator() : _exit([] { QCoreApplication::exit(0); }) {}

QuitCoordinator::~QuitCoordinator()
{
    if (g_installed == this)
        g_installed = nullptr;
}

QuitCoordinator &QuitCoordinator::instance()
{
    if (g_installed)
        return *g_installed;
    static QuitCoordinator *const programs = new QuitCoordinator;
    return *programs;
}

QuitCoordinator *QuitCoordinator::setInstance(QuitCoordinator *coordinator)
{
    QuitCoordinator *before = &instance();
    g_installed = coordinator;
    return before;
}

void QuitCoordinator::install()
{
    // Process-wide: the signals and the session reach whichever coordinator is the
    // program's at that moment.
    static bool installed = false;
    if (installed)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    // Returning before the flag is set lets a later call, made once the application exists, still
    // install.
    if (!app)
        return;
    installed = true;
    if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
        gui->setQuitOnLastWindowClosed(false);
        connect(gui, &QGuiApplication::commitDataRequest, gui,
                [](QSessionManager &) { QuitCoordinator::instance().requestQuit(); },
                Qt::DirectConnection);
    }
    // Non-blocking on both ends: the handler must not stall on a full pipe, and the draining loop
    // must end when the pipe is empty.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    connect(notifier, &QSocketNotifier::activated, app, [] {
        char buffer[64];
        // Several signals that arrive before the loop wakes are drained together and make one
        // request.
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QuitCoordinator::instance().requestQuit();
    });
    struct sigaction action = {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The handlers go in last, when the pipe they write to is open and watched.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void QuitCoordinator::requestQuit()
{
    if (_pending || _terminated)
        return;
    const TerminateReply reply = _delegate ? _delegate->applicationShouldTerminate()
                                           : TerminateReply::Now;
    // The delegate may have quit from inside its answer.
    if (_terminated)
        return;
    switch (reply) {
    case TerminateReply::Now:
        terminate();
        break;
    case TerminateReply::Later:
        _pending = true;
        break;
    case TerminateReply::Cancel:
        break;
    }
}

void QuitCoordinator::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (!_pending)
        return;
    _pending = false;
    if (shouldTerminate)
        terminate();
}

void QuitCoordinator::terminate()
{
    if (_terminated)
        return;
    // Set before the signal goes out, so an observer that calls requestQuit() returns at once.
    _terminated = true;
    emit willTerminate();
    if (_exit)
        _exit();
}
