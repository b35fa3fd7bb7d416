#pragma once

#include "platform/core/Singleton.h"
#include "platform/gui/QuitCoordinator.h"

#include <QObject>

// Holds a quit request off while background operations rewrite the vault or a box
// container. Each operation enters the delayed-terminate mode when it begins and leaves it
// when it has ended; a quit requested meanwhile is answered "later", the running operations
// are told to stop (delayedTermination()), and the quit goes ahead when the last of them has
// left. Main thread only.
class TLAppTerminationController : public QObject, public Singleton<TLAppTerminationController>
{
    Q_OBJECT
    friend Singleton<TLAppTerminationController>;

public:
    static constexpr const char *kDelayedTerminationNotification =
        "BHApplicationDelayedTerminationNotification";

    static TLAppTerminationController &defaultController() { return sharedInstance(); }

    void enterDelayedTerminateMode();
    // When this takes the count from 1 to 0 after a quit was requested, the deferred quit
    // proceeds. A leave without its enter is not caught.
    void leaveDelayedTerminateMode();
    bool inDelayedTerminateMode() const { return _delayedTerminateModeCounter > 0; }

    bool appNeedsToTerminate() const { return _appNeedsToTerminate; }
    // Setting it while operations run first emits delayedTermination().
    void setAppNeedsToTerminate(bool needsToTerminate);

    // Terminate now with no operation running, later otherwise.
    QuitCoordinator::TerminateReply applicationShouldTerminateReply() const;

    int delayedTerminateModeCounter() const { return _delayedTerminateModeCounter; }

signals:
    // The delayed-termination notification: running operations stop at their next report.
    void delayedTermination();

private:
    TLAppTerminationController() = default;
    ~TLAppTerminationController() override = default;

    bool _appNeedsToTerminate = false;
    qint32 _delayedTerminateModeCounter = 0;
};
