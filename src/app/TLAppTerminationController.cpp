/*
 * Counts the operations in progress and lets a deferred quit through once the count is back at
 * zero. The counter and the quit flag work together: the flag alone answers nothing until the last
 * leave.
 */
#include "app/TLAppTerminationController.h"

void TLAppTerminationController::enterDelayedTerminateMode() { ++_delayedTerminateModeCounter; }

void TLAppTerminationController::leaveDelayedTerminateMode()
{
    --_delayedTerminateModeCounter;
    // With two operations running, the first leave gives 1 and stays silent; the second gives 0
    // and replies.
    if (_delayedTerminateModeCounter == 0 && _appNeedsToTerminate)
        QuitCoordinator::instance().replyToApplicationShouldTerminate(true);
}

void TLAppTerminationController::setAppNeedsToTerminate(bool needsToTerminate)
{
    if (needsToTerminate && _delayedTerminateModeCounter > 0)
        emit delayedTermination();
    _appNeedsToTerminate = needsToTerminate;
}

QuitCoordinator::TerminateReply TLAppTerminationController::applicationShouldTerminateReply() const
{
    return _delayedTerminateModeCounter <= 0 ? QuitCoordinator::TerminateReply::Now
                                             : QuitCoordinator::TerminateReply::Later;
}
