/*
 * Words the modal warnings for a vault that will not open or whose folder cannot be used. A failed
 * open is turned from a result code into a title and description and ends in
 * showErrorAlertWithTitle, which adds the way to support; folder failures go through runQuitAlert,
 * which offers no choice. Paths are put into the localized texts as arguments. The functions keep
 * no state and return nothing, so what follows the alert is up to the caller.
 */
#include "app/BHProblemHelper.h"

#include "app/TLMakerPages.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "platform/core/UrlOpener.h"
#include "vault/VaultDatabaseResult.h"

void BHProblemHelper::showErrorAlertWithTitle(const QString &title, const QString &description,
                                              const QString &error, QWidget *parent) const
{
    AlertSpec alert;
    alert.style = AlertSpec::Style::Warning;
    alert.message = title;
    // The two %@ take the description first, then the error. The description arrives finished,
    // path included, and must stay an argument: joined to the format, a percent sign in a path
    // could be read as a placeholder.
    alert.informativeText = L10n::localizedFormat(
        QStringLiteral("%@ Please contact Brimholt support for assistance. \n\n(Error: %@)"),
        description, error);
    alert.buttons = {L10n::localized(QStringLiteral("Cancel")),
                     L10n::localized(QStringLiteral("Contact Brimholt Support"))};
    // Index 0 is Cancel, so the default and the cancel action both just dismiss the alert; the
    // support page takes a deliberate choice of index 1, tested below. Reordering the buttons
    // means changing all three numbers.
    alert.defaultButton = 0;
    alert.cancelButton = 0;
    if (Alerts::runModal(alert, parent) == 1)
        UrlOpener::open(TLMakerPages::supportPage());
}

void BHProblemHelper::showDatabaseOpenErrorAlert(int result, const QString &path, QWidget *parent) const
{
    // These general texts stay for a result that neither branch below names. If 14 is such a
    // result, the path goes unmentioned and the alert ends in "(Error: 14)".
    QString title = L10n::localized(QStringLiteral("Error Opening Database"));
    QString description = L10n::localized(QStringLiteral("Tessaloom cannot open its database."));
    if (result == VaultDatabaseResultNotAVault) {
        title = L10n::localized(QStringLiteral("Tessaloom Cannot Read Its Vault"));
        description = L10n::localizedFormat(
            QStringLiteral("The file \u201c%@\u201d cannot be read as a Tessaloom vault: it is empty, cut "
                           "short, damaged or no vault file at all. Tessaloom has changed nothing in it."),
            path);
    } else if (result == VaultDatabaseResultKeyCheckDamaged) {
        title = L10n::localized(QStringLiteral("The Vault Is Damaged"));
        description = L10n::localizedFormat(
            QStringLiteral("The vault \u201c%@\u201d is damaged: the part of it that checks the password "
                           "cannot be read, so no password can open it. Tessaloom has changed nothing in it."),
            path);
    }
    showErrorAlertWithTitle(title, description, L10n::format(QStringLiteral("%d"), result), parent);
}

namespace {

// A warning that ends the program: what is wrong and what to do, with one Quit button.
void runQuitAlert(const QString &title, const QString &text, QWidget *parent)
{
    AlertSpec alert;
    alert.style = AlertSpec::Style::Warning;
    alert.message = title;
    alert.informativeText = text;
    alert.buttons = {L10n::localized(QStringLiteral("Quit"))};
    // The answer is dropped, as a single button leaves nothing to tell apart.
    Alerts::runModal(alert, parent);
}

} // namespace

// Only NotAFolder is told apart; another value, even Ready, gets the text about permissions and
// room. Call this only once making the folder has failed.
void BHProblemHelper::showDatabaseFolderAlert(Paths::FolderResult result, const QString &folder,
                                              QWidget *parent) const
{
    runQuitAlert(
        L10n::localized(QStringLiteral("Tessaloom Cannot Create Its Folder")),
        result == Paths::FolderResult::NotAFolder
            ? L10n::localizedFormat(QStringLiteral("Tessaloom keeps its vault in the folder \u201c%@\u201d, but a "
                                                   "file stands where that folder, or one on the way to it, "
                                                   "belongs. Move or rename that file, then open Tessaloom "
                                                   "again."),
                                    folder)
            : L10n::localizedFormat(QStringLiteral("Tessaloom cannot create the folder \u201c%@\u201d for its "
                                                   "vault. Make sure that you may write there and that the disk "
                                                   "has room, then open Tessaloom again."),
                                    folder),
        parent);
}

// Both texts promise that the vault was not changed, so this fits only a failure met before
// anything was written to it. The caller must have found the cause: false stands for whatever is
// not a full disk.
void BHProblemHelper::showDatabaseFolderWriteAlert(bool diskFull, const QString &folder,
                                                   QWidget *parent) const
{
    if (diskFull)
        runQuitAlert(L10n::localized(QStringLiteral("The Disk Is Full")),
                     L10n::localizedFormat(QStringLiteral("The disk that holds the folder \u201c%@\u201d, where "
                                                          "Tessaloom keeps its vault, is full. Make room on "
                                                          "that disk, then open Tessaloom again. Your vault "
                                                          "was not changed."),
                                           folder),
                     parent);
    else
        runQuitAlert(L10n::localized(QStringLiteral("Tessaloom Cannot Write Its Folder")),
                     L10n::localizedFormat(QStringLiteral("Tessaloom keeps its vault in the folder \u201c%@\u201d, "
                                                          "but that folder cannot be written: it may lie on a "
                                                          "disk that is read-only, or belong to someone else. "
                                                          "Make sure that you may write there, then open "
                                                          "Tessaloom again. Your vault was not changed."),
                                           folder),
                     parent);
}
