#pragma once

#include "app/TLAppController.h"
#include "platform/gui/QuitCoordinator.h"

// Answers quit requests as the application delegate does.
class AppQuitDelegate final : public QuitCoordinator::Delegate
{
public:
    QuitCoordinator::TerminateReply applicationShouldTerminate() override
    {
        return TLAppController::getInstance().appShouldTerminate();
    }
};
