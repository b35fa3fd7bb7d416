#include "app/BHProblemHelper.h"
#include "app/TLAppDelegate.h"
#include "app/TLSingleInstance.h"
#include "app/UpdateChecker.h"
#include "inspector/TLEditRecordController.h"
#include "mainwindow/TLMainWindowController.h"
#include "platform/core/HeapScrub.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "platform/gui/DesktopUrlOpener.h"
#include "platform/gui/QuitCoordinator.h"
#include "vault/VaultDatabase.h"
#include "widgets/HUDAppearance.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Before any thread starts: what the workers free stays where the lock's scrub reaches it.
    HeapScrub::useOneHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaloom"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaloom"));
    QApplication::setOrganizationName(QStringLiteral("Tessaloom"));
    HUDAppearance::apply();
    DesktopUrlOpener::install();

    // One program per vault: a second launch brings the first one forward and ends.
    TLSingleInstance instance(VaultDatabase::pathForDatabase());
    switch (instance.claim()) {
    case TLSingleInstance::Claim::First:
        break;
    case TLSingleInstance::Claim::OtherReopened:
        return 0;
    case TLSingleInstance::Claim::Blocked: {
        AlertSpec alert;
        alert.style = AlertSpec::Style::Warning;
        alert.message = L10n::localized(QStringLiteral("Tessaloom Is Already Running"));
        alert.informativeText = L10n::localized(QStringLiteral(
            "Another Tessaloom is using the vault but does not answer. Quit it and try again."));
        alert.buttons = {L10n::localized(QStringLiteral("OK"))};
        Alerts::runModal(alert);
        return 1;
    }
    case TLSingleInstance::Claim::NoFolder:
        BHProblemHelper::getInstance().showDatabaseFolderAlert(instance.folderResult(),
                                                               VaultDatabase::pathForDatabase());
        return 1;
    }

    QuitCoordinator::install();
    UpdateChecker updater;
    // The windows outlive the delegate, which unhooks them from the application controller.
    TLMainWindowController mainWindowController(&TLEditRecordController::defaultController());
    TLAppDelegate delegate(mainWindowController, TLEditRecordController::defaultController(), &updater);
    QuitCoordinator::instance().setDelegate(&delegate);
    QObject::connect(&instance, &TLSingleInstance::reopenRequested, &delegate,
                     &TLAppDelegate::reopenRequested);

    delegate.awakeFromNib();
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    const int result = QApplication::exec();
    QuitCoordinator::instance().setDelegate(nullptr);
    return result;
}
