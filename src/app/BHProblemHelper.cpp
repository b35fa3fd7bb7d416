#include "app/BHProblemHelper.h"

#include "app/TLMakerPages.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "platform/core/UrlOpener.h"

void BHProblemHelper::showErrorAlertWithTitle(const QString &title, const QString &description,
                                              const QString &error, QWidget *parent) const
{
    AlertSpec alert;
    alert.style = AlertSpec::Style::Warning;
    alert.message = title;
    alert.informativeText = L10n::localizedFormat(
        QStringLiteral("%@ Please contact Brimholt support for assistance. \n\n(Error: %@)"),
        description, error);
    alert.buttons = {L10n::localized(QStringLiteral("Cancel")),
                     L10n::localized(QStringLiteral("Contact Brimholt Support"))};
    alert.defaultButton = 0;
    alert.cancelButton = 0;
    if (Alerts::runModal(alert, parent) == 1)
        UrlOpener::open(TLMakerPages::supportPage());
}

void BHProblemHelper::showDatabaseFolderAlert(Paths::FolderResult result, const QString &folder,
                                              QWidget *parent) const
{
    AlertSpec alert;
    alert.style = AlertSpec::Style::Warning;
    alert.message = L10n::localized(QStringLiteral("Tessaloom Cannot Create Its Folder"));
    alert.informativeText =
        result == Paths::FolderResult::NotAFolder
            ? L10n::localizedFormat(QStringLiteral("Tessaloom keeps its vault in the folder \u201c%@\u201d, but a "
                                                   "file stands where that folder, or one on the way to it, "
                                                   "belongs. Move or rename that file, then open Tessaloom "
                                                   "again."),
                                    folder)
            : L10n::localizedFormat(QStringLiteral("Tessaloom cannot create the folder \u201c%@\u201d for its "
                                                   "vault. Make sure that you may write there and that the disk "
                                                   "has room, then open Tessaloom again."),
                                    folder);
    alert.buttons = {L10n::localized(QStringLiteral("Quit"))};
    Alerts::runModal(alert, parent);
}
