#pragma once

#include <QObject>

#include <functional>

// Every request to quit goes through here: the Quit command, closing the main window,
// SIGTERM and SIGINT, and the end of the desktop session. Each asks the delegate whether the
// program may terminate now; "later" keeps the request pending until
// replyToApplicationShouldTerminate() answers it. Quitting emits willTerminate() and then
// leaves the event loop; requestQuit() always returns at once, so its caller must return
// too and do nothing more.
class QuitCoordinator : public QObject
{
    Q_OBJECT
public:
    enum class TerminateReply { Now, Later, Cancel };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual TerminateReply applicationShouldTerminate() = 0;
    };

    QuitCoordinator();
    ~QuitCoordinator() override;

    // The coordinator the program uses. Tests install one of their own with setInstance
    // (nullptr puts the program's own back); the previous one is returned.
    static QuitCoordinator &instance();
    static QuitCoordinator *setInstance(QuitCoordinator *coordinator);

    void setDelegate(Delegate *delegate) { _delegate = delegate; }
    Delegate *delegate() const { return _delegate; }

    // Leaving the event loop; the default is QCoreApplication::exit(0). Tests record it.
    void setExitFunction(std::function<void()> exit) { _exit = std::move(exit); }

    // Makes the coordinators the one way out, once per process: the program stays when its
    // last window closes; SIGTERM/SIGINT (through a self-pipe) and the session's end become
    // requestQuit() of the program's coordinator.
    static void install();

    // Asks the delegate (no delegate: terminate now). A request while one is pending, or
    // after the program was told to quit, does nothing.
    void requestQuit();
    // The deferred answer: true quits, false forgets the request. Without a pending
    // request nothing happens.
    void replyToApplicationShouldTerminate(bool shouldTerminate);

    bool isReplyPending() const { return _pending; }
    // A quit was requested and not cancelled: the program is on its way out.
    bool isQuitting() const { return _pending || _terminated; }
    bool hasTerminated() const { return _terminated; }

signals:
    // The application is about to terminate (the will-terminate notification): observers
    // save what they hold and close the vault.
    void willTerminate();

private:
    void terminate();

    Delegate *_delegate = nullptr;
    std::function<void()> _exit;
    bool _pending = false;
    bool _terminated = false;
};
