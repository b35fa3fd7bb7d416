#include "inspector/TLSafeDepositBoxOpenPanel.h"

#include "platform/core/L10n.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

// A file dialog that takes folders as well as files. Its Add button adds what is chosen in
// the list, folders included. Return in the name field goes by what was typed, as in every
// file chooser: a folder opens (nothing is added), files are chosen.
class FilesAndFoldersDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    QStringList chosen;

    void accept() override
    {
        const QLineEdit *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const bool typed = nameField && nameField->hasFocus();
        const QStringList paths = selectedFiles();
        const bool allExist =
            !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString &p) { return QFileInfo::exists(p); });
        if (fileMode() == QFileDialog::ExistingFiles && !typed && allExist) {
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

    // The file dialog names its button Open whenever a folder is selected; here the button adds
    // the folder, and says so.
    void keepAcceptLabel(const QString &label)
    {
        const auto relabel = [this, label] {
            auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (QPushButton *button = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr)
                button->setText(label);
        };
        setLabelText(QFileDialog::Accept, label);
        if (auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            connect(nameField, &QLineEdit::textChanged, this, relabel);
        if (auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView"))) {
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, relabel);
            connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, relabel);
        }
        connect(this, &QFileDialog::directoryEntered, this, relabel);
    }
};

// Qt's file dialog reads its history, its last folder and its side bar from Qt's own settings
// file when it is made, and writes them back there, readable by all, when it goes: the
// folders used to add and extract would be named in it. The panels keep none: from the first
// panel on, that store lies where nothing can be read or written ("/dev/null" is no folder).
// It is the store of every settings object made from an organization's name, for the whole
// run; the program's own preferences name a file of their own and are not touched.
void keepNoPanelHistory()
{
    static const bool redirected = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)redirected;
}

void runFileDialog(QWidget *parent, TLSafeDepositBoxOpenPanel::Kind kind, TLSafeDepositBoxOpenPanel::Completion done)
{
    keepNoPanelHistory();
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
        dialog->keepAcceptLabel(L10n::localized(QStringLiteral("Add")));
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
