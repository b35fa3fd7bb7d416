#include "app/TLAppDelegate.h"
#include "app/TLSingleInstance.h"
#include "app/UpdateChecker.h"
#include "inspector/TLEditRecordController.h"
#include "mainwindow/TLMainWindowController.h"
#include "platform/core/HeapScrub.h"
#include "platform/gui/DesktopUrlOpener.h"
#include "platform/gui/QuitCoordinator.h"
#include "vault/VaultDatabase.h"
#include "widgets/HUDAppearance.h"

#include <QApplication>
#include <QTimer>

#include <optional>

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
    if (const std::optional<int> status = TLAppDelegate::claimVaultFolder(instance))
        return *status;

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
