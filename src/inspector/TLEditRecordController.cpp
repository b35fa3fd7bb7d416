#include "inspector/TLEditRecordController.h"

#include "app/TLAppPrefs.h"
#include "app/TLBundle.h"
#include "app/TLControllerWindow.h"
#include "app/TLEditRecordDelegate.h"
#include "inspector/TLEditRecordColors.h"
#include "inspector/TLEditRecordFormTable.h"
#include "inspector/TLWindowFader.h"
#include "platform/core/Clock.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "vault/VaultCategoryList.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include "ui_EditRecord.h"

#include <QComboBox>
#include <QEvent>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
const QString kNibName = QStringLiteral("EditRecord");
} // namespace

TLEditRecordController::TLEditRecordController()
{
    TLBundle::ensureUiNib<Ui::EditRecord, TLControllerWindow>(kNibName);
    std::unique_ptr<QWidget> top = TLBundle::loadWithTopLevelObjectsNibNamed(kNibName, this);
    auto *window = qobject_cast<TLControllerWindow *>(top.get());
    _mainView = TLBundle::outlet<QWidget>(window, "mainView", kNibName);
    _bottomToolbarView = TLBundle::outlet<QWidget>(window, "bottomToolbarView", kNibName);
    _trashButton = TLBundle::outlet<QPushButton>(window, "trashButton", kNibName);
    _printButton = TLBundle::outlet<QPushButton>(window, "printButton", kNibName);
    _categoryLabelTextField = TLBundle::outlet<QLabel>(window, "categoryLabelTextField", kNibName);
    _categoryPopupButton = TLBundle::outlet<QComboBox>(window, "categoryPopupButton", kNibName);
    top.release();
    _window.reset(window);
    // A window of its own at the normal level, not a dialog of the main window.
    _window->setWindowFlags(Qt::Window);
    _window->setObjectName(QStringLiteral("ItemInspector"));
    _windowTitleTemplateString = _window->windowTitle();
    auto *formArea = new QVBoxLayout(_mainView);
    formArea->setContentsMargins(0, 0, 0, 0);
    _window->setWindowOpacity(0.0);
    // The close box hides the window and remembers that the user closed it.
    _window->shouldClose = [this] {
        TLAppPrefs::defaultPrefs().setItemInspectorShown(false);
        hideHUDWindow();
        return false;
    };
    _window->installEventFilter(this);
    _fader = new TLWindowFader(_window.get(), this);
    connect(_trashButton, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(_printButton, &QPushButton::clicked, this, [this] { printRecord(); });
    connect(_categoryPopupButton, &QComboBox::activated, this, [this] { selectCategory(); });
    // Qt hands the keys of a control that is hidden or goes dark on to the next control in
    // the window; from a form's last control that is the trash button. They go to the form's
    // first field instead. Tab and clicks reach the toolbar as ever.
    _window->moveFocus = [this](bool) {
        const QWidget *focused = _window->focusWidget();
        if (!focused || hasUsableFocus() || !_mainView->isAncestorOf(focused))
            return false;
        QWidget *first = _formController ? _formController->firstResponder() : nullptr;
        if (!first || first == focused || !first->isVisible() || !first->isEnabled())
            return false;
        first->setFocus(Qt::OtherFocusReason);
        return true;
    };

    initFormWithRecordType(-1);
    enableEditorControls(false);
    _initialized = true;
}

TLEditRecordController::~TLEditRecordController() = default;

QWidget *TLEditRecordController::window() const { return _window.get(); }

// --- Showing and hiding ---

bool TLEditRecordController::isWindowVisible() const
{
    // A window that is fading out is still visible to Qt but counts as hidden here, so showing it
    // again in mid-fade is reported as a change.
    return _window->isVisible() && !_fader->isOrderOutPending();
}

void TLEditRecordController::showHUDWindow()
{
    const bool wasVisible = isWindowVisible();
    _fader->fadeIn();
    // Coming forward, the window takes the keys in the form's first field: the toolbar's
    // buttons must never hold them unasked.
    bringFocusToWindow();
    if (!wasVisible)
        reportVisibility(true);
}

void TLEditRecordController::hideHUDWindow()
{
    if (!isWindowVisible())
        return;
    // Lets the form put away what floats outside the window, such as a date picker, before the
    // fade starts.
    if (_formController)
        _formController->windowWillHide();
    _fader->fadeOut();
    reportVisibility(false);
}

void TLEditRecordController::bringFocusToWindow()
{
    if (!isWindowVisible())
        return;
    giveKeysToForm();
    _window->raise();
    _window->activateWindow();
}

void TLEditRecordController::reportVisibility(bool visible)
{
    if (_delegate)
        _delegate->editRecordWindowVisibilityDidChange(visible);
}

// --- Showing an item ---

void TLEditRecordController::loadRecordWithDatabase(VaultDatabase *database, qint64 rowID)
{
    if (!database)
        return;
    if (rowID == 0) {
        loadNoRecord();
        return;
    }
    if (!saveBeforeLeaving())
        return;
    std::int32_t type = -1;
    qint64 category = 0;
    try {
        VaultRecord record(database, rowID);
        type = record.recordType();
        category = record.categoryRowID();
    } catch (const std::exception &) {
        // An item that cannot be read is not shown.
        loadNoRecord();
        return;
    }
    const bool anotherItem = rowID != _recordRowID;
    _db = database;
    _recordRowID = rowID;
    _recordIsDataDirty = false;
    _saveFailureReported = false;
    if (type != _recordType)
        initFormWithRecordType(type);
    else if (anotherItem && _window->isVisible() && toolbarHasTheKeys())
        // Another item in the same form: keys left on the trash button would delete it, which
        // the user never chose, with one key.
        giveKeysToForm();
    initCategoryPopupList();
    selectCategoryForRowID(0);
    selectCategoryForRowID(category);
    enableEditorControls(true);
    try {
        _formController->loadRecordData({_db, _recordRowID});
    } catch (const std::exception &) {
        loadNoRecord();
    }
}

void TLEditRecordController::loadNoRecord()
{
    // Already empty, so repeated calls neither save nor rebuild the form.
    if (_recordType == -1 && _recordRowID == 0)
        return;
    if (!saveBeforeLeaving())
        return;
    // Only after the save above: writeRecord takes the category from this pop-up, and an emptied
    // one would give row ID 0.
    clearCategoryPopupList();
    if (_recordType != -1)
        initFormWithRecordType(-1);
    enableEditorControls(false);
    _db = nullptr;
    _recordRowID = 0;
    _recordIsDataDirty = false;
    _saveFailureReported = false;
}

void TLEditRecordController::vaultDidLock()
{
    // Changes that could not be saved stay shown, for a save after the next unlock.
    if (_saveFailureReported)
        return;
    loadNoRecord(); // nothing to save now; the form goes, wiping its fields
}

// Tells whether the current item may be left. Having nothing to save counts as success, but the
// delegate hears only of a real save. It gets false here, and true when the save comes from an
// edit in a form that stays on screen.
bool TLEditRecordController::saveBeforeLeaving()
{
    const qint64 leaving = _recordRowID;
    switch (writeRecord()) {
    case SaveResult::Saved:
        if (_delegate)
            _delegate->editRecordItemSavedWithRowID(leaving, false);
        return true;
    case SaveResult::NotNeeded:
        return true;
    case SaveResult::Failed:
        return false;
    }
    return false;
}

void TLEditRecordController::notifySafeDepositBoxContentsChanged()
{
    if (_formController)
        _formController->safeDepositBoxContentsChanged();
}

// --- Saving ---

bool TLEditRecordController::saveRecord() { return writeRecord() == SaveResult::Saved; }

bool TLEditRecordController::saveRecordQuietly() { return writeRecord(false) != SaveResult::Failed; }

TLEditRecordController::SaveResult TLEditRecordController::writeRecord(bool alertOnFailure)
{
    // Whatever the trigger, this save takes the edits the timers were waiting to write.
    _pauseBeforeSaveTimer.reset();
    _longestUnsavedTypingTimer.reset();
    if (!_db || _recordRowID == 0 || !_formController)
        return SaveResult::NotNeeded;
    if (!_formController->isRecordDataDirty() && !_recordIsDataDirty)
        return SaveResult::NotNeeded;
    // Locked, or the password change has the file: the edit waits in the form for the vault
    // to open again. Only a save that failed before can leave one there, and the user was told.
    if (!_db->isDatabaseOpen())
        return SaveResult::Failed;
    bool written = _formController->saveRecordData({_db, _recordRowID});
    if (written) {
        try {
            VaultRecord record(_db, _recordRowID);
            record.setCategoryRowID(rowIDOfSelectedCategory());
            written = record.flush();
        } catch (const std::exception &) {
            written = false;
        }
    }
    if (!written) {
        if (!isRecordReadable())
            return SaveResult::NotNeeded; // the item is gone: there is nothing to keep it for
        if (alertOnFailure)
            reportSaveFailure();
        else
            _saveFailureReported = true; // the caller has told the user
        return SaveResult::Failed;
    }
    // What the form shows is on disk: the next save comes with the next edit.
    _formController->markRecordDataClean();
    _recordIsDataDirty = false;
    _saveFailureReported = false;
    return SaveResult::Saved;
}

// Opening the record is the whole test: an exception from the constructor means it can't be read,
// and the object itself is thrown away.
bool TLEditRecordController::isRecordReadable() const
{
    try {
        VaultRecord record(_db, _recordRowID);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TLEditRecordController::reportSaveFailure()
{
    // Once until a save succeeds again: every keystroke in the title tries to save.
    if (_saveFailureReported)
        return;
    // Set before the alert goes up, so a save that fails while it is open doesn't raise a second
    // one.
    _saveFailureReported = true;
    AlertSpec alert;
    alert.style = AlertSpec::Style::Warning;
    alert.message = L10n::localized(QStringLiteral("The item could not be saved."));
    alert.informativeText = L10n::localized(QStringLiteral(
        "Your changes are kept in the inspector, and saving is tried again with your next change "
        "or when you show another item."));
    alert.buttons = {L10n::localized(QStringLiteral("OK"))};
    // A sheet needs a window on screen to hang from; while the inspector is hidden or fading out,
    // the alert stands on its own.
    if (isWindowVisible())
        Alerts::beginSheet(alert, _window.get(), [](int) {});
    else
        Alerts::runModal(alert);
}

void TLEditRecordController::editingFormVisibleContentsDidChange(bool visible)
{
    if (!visible) {
        // Made anew each time: a test may have put in a clock of its own since. The pause
        // starts again with every keystroke; the longest wait runs from the first one that
        // is not yet saved, so that steady typing is written too.
        _pauseBeforeSaveTimer = Clock::current().makeTimer();
        _pauseBeforeSaveTimer->start(kPauseBeforeSaveSeconds, false, [this] { saveTypedEdit(); });
        if (!_longestUnsavedTypingTimer) {
            _longestUnsavedTypingTimer = Clock::current().makeTimer();
            _longestUnsavedTypingTimer->start(kLongestUnsavedTypingSeconds, false, [this] { saveTypedEdit(); });
        }
        return;
    }
    if (saveRecord() && _delegate)
        _delegate->editRecordItemSavedWithRowID(_recordRowID, true);
}

void TLEditRecordController::saveTypedEdit()
{
    if (saveRecord() && _delegate)
        _delegate->editRecordItemSavedWithRowID(_recordRowID, false);
}

// --- The form ---

void TLEditRecordController::initFormWithRecordType(std::int32_t recordType)
{
    QSize current;
    std::unique_ptr<TLEditRecordEditingForm> leaving = std::move(_formController);
    if (leaving) {
        current = leaving->sizeOfFormView();
        // Out of the form area's layout at once, so that the area never sizes itself for two
        // forms; the leaving form stays in the window until the new one has the keys.
        while (QLayoutItem *item = _mainView->layout()->takeAt(0))
            delete item;
        _recordType = -1;
    }
    _formController = TLEditRecordFormTable::makeFormForRecordType(recordType);
    _formController->setDelegate(this);

    const QString name = TLEditRecordFormTable::hasFormForRecordType(recordType)
                             ? VaultDatabase::localizedNameOfRecordType(recordType)
                             : QString();
    const QString suffix = name.isEmpty() ? QString() : L10n::format(QStringLiteral(" - %@"), name);
    _window->setWindowTitle(L10n::format(_windowTitleTemplateString, suffix));

    if (!current.isValid())
        current = _formController->sizeOfFormView();
    const QSize min = _formController->minSizeOfFormView();
    // After start-up the window only grows for a form that needs more room.
    if (!_initialized || min.width() > current.width() || min.height() > current.height())
        setWindowFrameForFormSize(current.expandedTo(min));
    _window->setMinimumSize(windowSizeForFormSize(min));
    _formController->attachToSuperview(_mainView);
    chainToolbarAfterForm();
    // The keys go to the new form before the old one goes. Were they still in the old form
    // as it is hidden and destroyed, Qt would hand them on to the next control it finds, the
    // toolbar's trash button, where Space asks to delete the item (or deletes it at once).
    // A window off the screen gets them as it comes forward (showing a window with a control
    // set for the keys would select that control's text).
    if (_window->isVisible())
        giveKeysToForm();
    if (leaving) {
        leaving->detachFromSuperview();
        leaving.reset();
    }
    _recordType = recordType;
}

void TLEditRecordController::giveKeysToForm()
{
    if (QWidget *first = _formController ? _formController->firstResponder() : nullptr) {
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A form without a field: the keys leave the form area for none, not for the toolbar.
    if (QWidget *focused = _window->focusWidget(); focused && _mainView->isAncestorOf(focused))
        focused->clearFocus();
}

void TLEditRecordController::chainToolbarAfterForm()
{
    // Tab walks the form first and reaches the toolbar after the form's last control.
    QWidget *last = nullptr;
    for (QWidget *w = _window->nextInFocusChain(); w && w != _window.get(); w = w->nextInFocusChain()) {
        if (_mainView->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            last = w;
    }
    if (!last)
        return;
    QWidget::setTabOrder(last, _trashButton);
    QWidget::setTabOrder(_trashButton, _printButton);
    QWidget::setTabOrder(_printButton, _categoryPopupButton);
}

QSize TLEditRecordController::windowSizeForFormSize(const QSize &formSize) const
{
    // The toolbar adds height only: a 400 x 420 form above a toolbar of 32 needs 400 x 452.
    return QSize(formSize.width(), formSize.height() + _bottomToolbarView->minimumHeight());
}

bool TLEditRecordController::isUnsetCentre(QPointF centre)
{
    // The centre (0, 0) stands for no saved place, with a small tolerance upwards. Negative values
    // are real places, since a screen left of or above the primary one has negative coordinates.
    return centre.x() >= 0 && centre.x() <= 0.0001 && centre.y() >= 0 && centre.y() <= 0.0001;
}

QPoint TLEditRecordController::unsetOrigin(const QRect &visibleFrame, const QSize &frameSize)
{
    // Puts the left edge 33% of the width in from the right, and centres the height. For a 1440 x
    // 900 area at (0, 0) and a 400 x 500 frame, x is 1440 - 475.2 = 964.8, rounded to 965, and y
    // is 200.
    const double x = visibleFrame.x() + visibleFrame.width() - 0.33 * visibleFrame.width();
    const double y = visibleFrame.y() + 0.5 * (visibleFrame.height() - frameSize.height());
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

QPoint TLEditRecordController::frameOriginForCentre(QPointF centre, const QSize &frameSize,
                                                   const QList<QRect> &screens, const QRect &mainVisibleFrame)
{
    const QRect frameAtCentre(QPoint(int(std::lround(centre.x() - 0.5 * frameSize.width())),
                                     int(std::lround(centre.y() - 0.5 * frameSize.height()))),
                              frameSize);
    // A saved place on a screen that is no longer there counts as unset.
    const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                      [&](const QRect &screen) { return screen.intersects(frameAtCentre); });
    QRect frame = isUnsetCentre(centre) || !onScreen ? QRect(unsetOrigin(mainVisibleFrame, frameSize), frameSize)
                                                     : frameAtCentre;
    // Whole on the screen that holds its centre, as far as it fits: a larger form, or the
    // unset place on a narrow screen, must not push the window off the edge.
    const auto home = std::find_if(screens.begin(), screens.end(),
                                   [&](const QRect &screen) { return screen.contains(frame.center()); });
    if (home != screens.end()) {
        frame.moveLeft(std::max(home->left(), std::min(frame.left(), home->right() + 1 - frame.width())));
        frame.moveTop(std::max(home->top(), std::min(frame.top(), home->bottom() + 1 - frame.height())));
    }
    return frame.topLeft();
}

void TLEditRecordController::setWindowFrameForFormSize(const QSize &formSize)
{
    // Keeps eventFilter from storing the position while it is in flux. Without it, the resize of a
    // visible window would overwrite the saved centre before it is read below.
    _placing = true;
    _window->resize(windowSizeForFormSize(formSize));
    // move places the outer frame while resize sets the inner size, so the title bar and borders
    // are added before the origin is worked out.
    const QSize decoration = _window->frameGeometry().size() - _window->geometry().size();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    const QScreen *main = QGuiApplication::primaryScreen();
    _window->move(frameOriginForCentre(TLAppPrefs::defaultPrefs().itemInspectorWindowFramePos(),
                                       _window->size() + decoration, screens,
                                       main ? main->availableGeometry() : QRect()));
    _placing = false;
    storeWindowPosition();
}

void TLEditRecordController::storeWindowPosition()
{
    const QRect frame = _window->frameGeometry();
    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    // The inverse of frameOriginForCentre: a 400 x 500 frame at (500, 200) is stored as (700,
    // 450).
    prefs.setItemInspectorWindowFramePos(QPointF(frame.x() + 0.5 * frame.width(), frame.y() + 0.5 * frame.height()));
    prefs.save();
}

void TLEditRecordController::watchDialogOpenedFromWindow()
{
    // A dialog that took the keys from this window (a box's panel and sheets, the delete
    // question), or a form's pop-up: when it closes, the keys come back here and the window
    // stays in front, although the dialog sits on the main window.
    QWidget *dialog = QApplication::activeModalWidget();
    if (QWidget *active = QApplication::activeWindow(); !dialog && active && active->windowType() == Qt::Tool)
        dialog = active;
    if (!dialog || dialog == _openedDialog || !isWindowVisible())
        return;
    if (_openedDialog)
        _openedDialog->removeEventFilter(this);
    _openedDialog = dialog;
    _openedDialogHasKeys = QApplication::activeWindow() == dialog;
    dialog->installEventFilter(this);
}

void TLEditRecordController::dialogOpenedFromWindowDidClose()
{
    if (_openedDialog)
        _openedDialog->removeEventFilter(this);
    const bool hadTheKeys = _openedDialogHasKeys;
    _openedDialog = nullptr;
    if (!hadTheKeys || !isWindowVisible())
        return;
    if (!hasUsableFocus())
        giveKeysToForm();
    _window->raise();
    _window->activateWindow();
}

bool TLEditRecordController::toolbarHasTheKeys() const
{
    const QWidget *focused = _window->focusWidget();
    return focused && _bottomToolbarView->isAncestorOf(focused);
}

bool TLEditRecordController::hasUsableFocus() const
{
    const QWidget *focused = _window->focusWidget();
    return focused && focused->isEnabled() && focused->isVisible();
}

bool TLEditRecordController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window.get() && event->type() == QEvent::WindowDeactivate)
        watchDialogOpenedFromWindow();
    // Coming forward while the control that had the keys is hidden or dark, Qt would give
    // them to the control after it, the trash button for a form's last control.
    if (watched == _window.get() && event->type() == QEvent::WindowActivate && !hasUsableFocus())
        giveKeysToForm();
    if (watched == _openedDialog.data()) {
        // Closing takes the keys from the dialog before it is hidden; only a user who went
        // to another window while it was open keeps them from coming back here.
        if (event->type() == QEvent::WindowActivate)
            _openedDialogHasKeys = true;
        else if (event->type() == QEvent::WindowDeactivate && !_openedDialog->isHidden())
            _openedDialogHasKeys = false;
        else if (event->type() == QEvent::Hide)
            dialogOpenedFromWindowDidClose();
    }
    if (watched == _window.get() && !_placing
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && _window->isVisible())
        storeWindowPosition();
    return QObject::eventFilter(watched, event);
}

// --- The toolbar ---

void TLEditRecordController::enableEditorControls(bool enabled)
{
    // The casts give the braced list one element type, without which the loop couldn't deduce it.
    for (QWidget *control : {static_cast<QWidget *>(_trashButton), static_cast<QWidget *>(_printButton),
                             static_cast<QWidget *>(_categoryLabelTextField),
                             static_cast<QWidget *>(_categoryPopupButton)})
        control->setEnabled(enabled);
}

void TLEditRecordController::deleteRecord()
{
    if (_db && _recordRowID != 0 && _delegate)
        _delegate->editRecordDeleteItemWithRowID(_recordRowID);
}

void TLEditRecordController::printRecord()
{
    if (_db && _recordRowID != 0 && _delegate)
        _delegate->editRecordPrintItemWithRowID(_recordRowID);
}

void TLEditRecordController::selectCategory()
{
    // The form doesn't see a change of category, so without this flag writeRecord could find
    // nothing to save.
    _recordIsDataDirty = true;
    if (saveRecord() && _delegate)
        _delegate->editRecordItemCategoryDidChangeToRowID(rowIDOfSelectedCategory());
}

// --- The category pop-up ---

void TLEditRecordController::clearCategoryPopupList()
{
    const QSignalBlocker quiet(_categoryPopupButton);
    for (int i = _categoryPopupButton->count() - 1; i >= 0; --i)
        _categoryPopupButton->removeItem(i);
    // Dropped together with the items, because a pop-up index has meaning only against the list it
    // was filled from.
    _categoryList.reset();
}

void TLEditRecordController::initCategoryPopupList()
{
    clearCategoryPopupList();
    VaultDatabase *database = _db ? _db : VaultDatabase::getInstance();
    try {
        // If the list can't be made, the pop-up stays empty and the selected row ID reads as 0.
        _categoryList = database->createCategoryList(VaultCategoryListWithoutAll);
    } catch (const std::exception &) {
        _categoryList.reset();
    }
    if (!_categoryList)
        return;
    const QSignalBlocker quiet(_categoryPopupButton);
    constexpr std::uint32_t kBuiltIn = VaultCategoryFlagUnfiled | VaultCategoryFlagPersonal | VaultCategoryFlagWork;
    // No entry is skipped, so pop-up index i is items[i]; rowIDOfSelectedCategory and
    // selectCategoryForRowID depend on that.
    for (const VaultCategoryListItem &entry : _categoryList->items) {
        // One of the three flags is enough to leave an entry without a bullet.
        const QIcon bullet = (entry.flags & kBuiltIn) ? QIcon() : TLEditRecordColors::bulletForCategoryColor(entry.color);
        _categoryPopupButton->addItem(bullet, entry.name);
    }
}

qint64 TLEditRecordController::rowIDOfSelectedCategory() const
{
    const int index = _categoryPopupButton->currentIndex();
    // The index is -1 when nothing is selected; it is tested before the cast, which would turn it
    // into a huge number.
    if (!_categoryList || index < 0 || std::size_t(index) >= _categoryList->items.size())
        return 0;
    return _categoryList->items[std::size_t(index)].rowID;
}

int TLEditRecordController::indexOfUnfiledCategory() const
{
    if (!_categoryList)
        return 0;
    for (std::size_t i = 0; i < _categoryList->items.size(); ++i) {
        if (_categoryList->items[i].flags & VaultCategoryFlagUnfiled)
            return int(i);
    }
    return 0;
}

void TLEditRecordController::selectCategoryForRowID(qint64 rowID)
{
    // The default for a row ID that isn't in the list, such as that of a deleted category. An
    // entry flagged as unfiled is reached only this way, never by its row ID.
    int index = indexOfUnfiledCategory();
    if (_categoryList) {
        for (std::size_t i = 0; i < _categoryList->items.size(); ++i) {
            if (_categoryList->items[i].rowID == rowID && !(_categoryList->items[i].flags & VaultCategoryFlagUnfiled)) {
                index = int(i);
                break;
            }
        }
    }
    const QSignalBlocker quiet(_categoryPopupButton);
    // In an empty pop-up, index 0 isn't below the count of 0, so -1 is set and nothing is
    // selected.
    _categoryPopupButton->setCurrentIndex(index < _categoryPopupButton->count() ? index : -1);
}

void TLEditRecordController::categoriesDidChange()
{
    if (_recordRowID == 0 || !_db)
        return;
    // Read before the rebuild, which discards both list and index. The row ID still finds the
    // category if its position has changed; if it is gone, the selection falls back to unfiled.
    const qint64 selected = rowIDOfSelectedCategory();
    initCategoryPopupList();
    selectCategoryForRowID(selected);
}
