#include "inspector/TLSafeDepositBoxOpenPanel.h"

#include "platform/core/L10n.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// A file dialog that takes folders as well as files: Open with a folder selected chooses the
// folder instead of going into it (a double click still goes in).
class FilesAndFoldersDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    QStringList chosen;

    void accept() override
    {
        const QStringList paths = selectedFiles();
        const bool allExist =
            !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString &p) { return QFileInfo::exists(p); });
        if (fileMode() == QFileDialog::ExistingFiles && allExist) {
            chosen = paths;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted)
            chosen = selectedFiles();
    }
    void done(int result) override
    {
        if (result == QDialog::Accepted && chosen.isEmpty())
            chosen = selectedFiles();
        QFileDialog::done(result);
    }
};

void runFileDialog(QWidget *parent, TLSafeDepositBoxOpenPanel::Kind kind, TLSafeDepositBoxOpenPanel::Completion done)
{
    auto *dialog = new FilesAndFoldersDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontResolveSymlinks, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The panel's own default folder: the last one it showed in this run, at first the home
    // folder (not wherever the program happened to be started).
    static QString lastFolder = QDir::homePath();
    dialog->setDirectory(lastFolder);
    QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, [](const QString &folder) { lastFolder = folder; });
    if (kind == TLSafeDepositBoxOpenPanel::Kind::OneFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setWindowTitle(L10n::localized(QStringLiteral("Extract To")));
    } else {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setWindowTitle(L10n::localized(QStringLiteral("Add Files and Folders")));
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done](int result) {
        done(result == QDialog::Accepted ? dialog->chosen : QStringList());
    });
    dialog->open();
}

TLSafeDepositBoxOpenPanel::Runner &currentRunner()
{
    static TLSafeDepositBoxOpenPanel::Runner runner;
    return runner;
}

} // namespace

namespace TLSafeDepositBoxOpenPanel {

void run(QWidget *parent, Kind kind, Completion done)
{
    if (currentRunner())
        currentRunner()(parent, kind, std::move(done));
    else
        runFileDialog(parent, kind, std::move(done));
}

Runner setRunner(Runner runner)
{
    std::swap(currentRunner(), runner);
    return runner;
}

} // namespace TLSafeDepositBoxOpenPanel
