#include "app/BHProblemHelper.h"

#include "app/TLMakerPages.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "platform/gui/UrlOpener.h"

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
    if (Alerts::runModal(alert, parent) == 1)
        UrlOpener::open(TLMakerPages::supportPage());
}
