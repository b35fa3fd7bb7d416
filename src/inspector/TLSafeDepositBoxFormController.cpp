/*
 * Shows one box item in the inspector and turns its three buttons and the icon's drag into
 * operations that a controller object runs. Loading a record keeps its database and row, from
 * which the container's path, size and dates are read; later refreshes read the same row again.
 * Entering or leaving modal mode and the end of an operation both lead to such a refresh. The held
 * controller marks the form as busy: while it is set, no further operation is started, and the end
 * callback clears it.
 */
#include "inspector/TLSafeDepositBoxFormController.h"

#include "app/TLAppController.h"
#include "app/TLMainWindowControllerInterface.h"
#include "app/TLSafeDepositBoxTexts.h"
#include "inspector/TLSafeDepositBoxController.h"
#include "inspector/TLSafeDepositBoxFolderName.h"
#include "inspector/TLSafeDepositBoxOpenPanel.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include "ui_SafeDepositBoxForm.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

TLSafeDepositBoxFormController::TLSafeDepositBoxFormController()
    : TLEditRecordFormController(registeredNib<Ui::SafeDepositBoxForm>(QStringLiteral("SafeDepositBoxForm")), {})
{
    _iconView = control<TLSafeDepositBoxIconView>("iconView");
    _addFilesFoldersButton = control<QAbstractButton>("addFilesFoldersButton");
    _deleteAllButton = control<QAbstractButton>("deleteAllButton");
    _extractButton = control<QAbstractButton>("extractButton");
    _dateCreatedTextField = control<QLabel>("dateCreatedTextField");
    _dateModifiedTextField = control<QLabel>("dateModifiedTextField");
    _compressedSizeTextField = control<QLabel>("compressedSizeTextField");
    _iconView->setDelegate(this);
    connect(_addFilesFoldersButton, &QAbstractButton::clicked, this, [this] { addFilesAndFoldersToSDB(); });
    connect(_deleteAllButton, &QAbstractButton::clicked, this, [this] { deleteAllInSDB(); });
    connect(_extractButton, &QAbstractButton::clicked, this, [this] { extractSDB(); });
    TLAppController &app = TLAppController::getInstance();
    connect(&app, &TLAppController::didEnterModalMode, this, [this] { updateSafeDepositBoxFileStatsAndButtons(); });
    connect(&app, &TLAppController::didLeaveModalMode, this, [this] { updateSafeDepositBoxFileStatsAndButtons(); });
    // No record is loaded yet, so there is no container path; the first load decides whether these
    // two light up.
    _deleteAllButton->setEnabled(false);
    _extractButton->setEnabled(false);
}

// A worker thread holds its own reference to the controller, so dropping the form's pointer here
// does not end an add or an extract.
TLSafeDepositBoxFormController::~TLSafeDepositBoxFormController()
{
    // A running operation goes on without the form: it only stops telling it.
    if (_boxController)
        _boxController->setDelegate(nullptr);
}

// Goes by whether the container file is on disk at this moment, not by what is in it; the answer
// can change between two calls.
bool TLSafeDepositBoxFormController::boxHasContents() const
{
    return !_filename.isEmpty() && QFileInfo::exists(_filename);
}

// The database and row are set before the base class loads, so a refresh set off during the load
// already reads the new item and not the former one.
void TLSafeDepositBoxFormController::loadRecordData(TLEditRecordRowRef row)
{
    _db = row.database;
    _recordRowID = row.rowID;
    TLEditRecordFormController::loadRecordData(row);
}

// Sets the path first, because the check for contents looks at it. A missing container is shown
// with size 0.
void TLSafeDepositBoxFormController::readContainerFacts(const VaultRecord &record)
{
    _filename = VaultDatabase::fullPathToSafeDepositBoxFile(record.safeDepositBoxFilename());
    const std::uint64_t size = boxHasContents() ? std::uint64_t(QFileInfo(_filename).size()) : 0;
    _compressedSizeTextField->setText(TLSafeDepositBoxTexts::stringFromFileSize(size));
}

void TLSafeDepositBoxFormController::didLoadRecord(const VaultRecord &record)
{
    readContainerFacts(record);
    _dateCreatedTextField->setText(TLSafeDepositBoxTexts::stringFromRecordDate(record.creationDate()));
    _dateModifiedTextField->setText(TLSafeDepositBoxTexts::stringFromRecordDate(record.modifiedDate()));
    showButtonsAndIcon(TLAppController::getInstance().inModalMode());
    // Takes the title from the edit field when the form has one, and from the record otherwise.
    _iconView->setItemTitle(titleTextField() ? titleTextField()->text() : record.title());
}

// In modal mode the box counts as having no contents, so the icon fades and cannot be dragged even
// when the container exists.
void TLSafeDepositBoxFormController::showButtonsAndIcon(bool modal)
{
    const bool contents = !modal && boxHasContents();
    // A button that goes dark under the keys would hand them on down the Tab order, to the
    // toolbar's trash button: they wait in the title and come back when it lights again.
    QWidget *window = formView()->window();
    const auto enable = [&](QAbstractButton *button, bool enabled) {
        // The window's focus widget is asked for, not the application's, since it stays known
        // while a sheet is the active window. The keys must move before the button is disabled,
        // because Qt passes the focus on by itself at that point.
        if (!enabled && button->isEnabled() && window->focusWidget() == button && titleTextField()) {
            _buttonWithKeys = button;
            titleTextField()->setFocus(Qt::OtherFocusReason);
        }
        button->setEnabled(enabled);
        // Example: Extract has the keys when a sheet opens, so they go to the title; when the
        // sheet closes they return to Extract. If the user has meanwhile moved them elsewhere they
        // stay there, and the button is forgotten either way.
        if (enabled && _buttonWithKeys == button) {
            _buttonWithKeys = nullptr;
            if (window->focusWidget() == titleTextField())
                button->setFocus(Qt::OtherFocusReason);
        }
    };
    enable(_addFilesFoldersButton, !modal);
    enable(_deleteAllButton, contents);
    enable(_extractButton, contents);
    _iconView->setHasContents(contents);
}

void TLSafeDepositBoxFormController::updateSafeDepositBoxFileStatsAndButtons()
{
    const bool modal = TLAppController::getInstance().inModalMode();
    if (!_db || _recordRowID == 0 || !_db->isDatabaseOpen())
        return;
    try {
        const VaultRecord record(_db, _recordRowID);
        readContainerFacts(record);
        _dateModifiedTextField->setText(TLSafeDepositBoxTexts::stringFromRecordDate(record.modifiedDate()));
    } catch (const std::exception &) {
        return; // the item went away or cannot be read: the form shows what it had
    }
    showButtonsAndIcon(modal);
}

void TLSafeDepositBoxFormController::controlTextDidChange(QLineEdit *field)
{
    if (field == titleTextField())
        _iconView->setItemTitle(field->text());
}

// Refreshes the date alone and leaves size, buttons and icon as they are. If the record cannot be
// read, the former date stays.
void TLSafeDepositBoxFormController::updateLastModifiedDate()
{
    VaultDatabase *db = VaultDatabase::getInstance();
    if (_recordRowID == 0 || !db->isDatabaseOpen())
        return;
    try {
        _dateModifiedTextField->setText(
            TLSafeDepositBoxTexts::stringFromRecordDate(VaultRecord(db, _recordRowID).modifiedDate()));
    } catch (const std::exception &) {
    }
}

QWidget *TLSafeDepositBoxFormController::sheetWindow() const
{
    TLMainWindowControllerInterface *main = TLAppController::getInstance().mainWindowController();
    return main ? main->window() : formView()->window();
}

// The caller has to store the result in the form's member; the delegate is set here so that it is
// in place before the operation starts.
std::shared_ptr<TLSafeDepositBoxController> TLSafeDepositBoxFormController::newOperation()
{
    auto controller = TLSafeDepositBoxController::create();
    controller->setDelegate(this);
    controller->setDisplaysErrorOnFailure(true);
    return controller;
}

void TLSafeDepositBoxFormController::addFilesAndFoldersToSDB()
{
    TLAppController::getInstance().enterModalMode();
    QPointer<TLSafeDepositBoxFormController> self(this);
    TLSafeDepositBoxOpenPanel::run(sheetWindow(), TLSafeDepositBoxOpenPanel::Kind::FilesAndFolders,
                                   [self](const QStringList &paths) {
                                       TLAppController::getInstance().leaveModalMode();
                                       // Modal mode is left before this check, so it is balanced
                                       // also when the panel was cancelled (an empty list) or the
                                       // form was destroyed while it was open. An operation may
                                       // also have begun in the meantime.
                                       if (!self || paths.isEmpty() || self->_boxController)
                                           return;
                                       auto controller = self->newOperation();
                                       if (controller->startAddFilesOperationWithDatabase(
                                               VaultDatabase::getInstance(), self->_recordRowID, paths,
                                               self->sheetWindow()))
                                           self->_boxController = controller;
                                   });
}

void TLSafeDepositBoxFormController::extractSDB()
{
    TLAppController::getInstance().enterModalMode();
    QPointer<TLSafeDepositBoxFormController> self(this);
    TLSafeDepositBoxOpenPanel::run(sheetWindow(), TLSafeDepositBoxOpenPanel::Kind::OneFolder,
                                   [self](const QStringList &paths) {
                                       TLAppController::getInstance().leaveModalMode();
                                       // A cancelled panel gives an empty list, which fails the
                                       // test for exactly one folder.
                                       if (!self || paths.size() != 1 || self->_boxController)
                                           return;
                                       auto controller = self->newOperation();
                                       if (controller->startExtractOperationWithDatabase(
                                               VaultDatabase::getInstance(), self->_recordRowID, paths.first(),
                                               true, true, self->sheetWindow()))
                                           self->_boxController = controller;
                                   });
}

void TLSafeDepositBoxFormController::deleteAllInSDB()
{
    if (_boxController)
        return;
    auto controller = newOperation();
    // Stored before the call, unlike in the other starts: should the operation end during the
    // call, the end callback clears the member, whereas an assignment afterwards would leave the
    // form busy. The local pointer keeps the controller alive until the call returns.
    _boxController = controller;
    if (!controller->deleteAllInSafeDepositBoxWithDatabase(VaultDatabase::getInstance(), _recordRowID, sheetWindow()))
        _boxController.reset();
}

void TLSafeDepositBoxFormController::safeDepositBoxIconViewExtractTo(const QUrl &destination, const QString &title)
{
    if (!destination.isLocalFile() || _boxController)
        return;
    // The title must be made a single path component first, as QDir::filePath returns an absolute
    // name unchanged. With the folder /tmp, the title "a/b" gives /tmp/a-b, and ".." gives the
    // localized "Untitled" inside /tmp.
    const QString folder =
        QDir(destination.toLocalFile()).filePath(TLSafeDepositBoxFolderName::componentForTitle(title));
    auto controller = newOperation();
    if (controller->startExtractOperationIntoFolderWithDatabase(VaultDatabase::getInstance(), _recordRowID, folder,
                                                                sheetWindow()))
        _boxController = controller;
}

void TLSafeDepositBoxFormController::safeDepositBoxControllerWillEndOperation(TLSafeDepositBoxController &, QObject *)
{
    // Cleared before the refresh, so the form is no longer busy when its buttons light up again.
    _boxController.reset();
    updateSafeDepositBoxFileStatsAndButtons();
}
