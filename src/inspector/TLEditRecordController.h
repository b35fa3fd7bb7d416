#pragma once

#include "app/TLEditRecordControllerInterface.h"
#include "inspector/TLEditRecordEditingForm.h"
#include "platform/core/Singleton.h"

#include <QObject>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class Timer;
class TLControllerWindow;
class TLWindowFader;
class VaultDatabase;
struct VaultCategoryList;

// The item inspector: the one window in which the item selected in the main window is
// viewed and edited. It holds the form of the shown item's record type above a toolbar with
// the trash and print buttons and the item's category. It decides when the item is written
// back (when another item or none is shown, when the category is chosen, at once for changes
// the item list shows, at a lock and at quit) and reports every write, category move, delete
// and print request to its delegate. Any other edit is also written once typing has paused
// for a second, and while typing goes on at the latest two seconds after its first unsaved
// keystroke, so that a crash loses at most those seconds. A save that writes makes the form
// clean, so the next save comes with the next edit. A save that fails keeps the edit in the
// form, which stays dirty, and tells the user once; so does a save while the vault is closed
// (locked, or its password being changed), without telling. Main thread only.
class TLEditRecordController : public QObject,
                               public TLEditRecordControllerInterface,
                               public TLEditRecordEditingFormDelegate,
                               public Singleton<TLEditRecordController>
{
    Q_OBJECT
    friend Singleton<TLEditRecordController>;

public:
    static TLEditRecordController &defaultController() { return sharedInstance(); }

    TLEditRecordDelegate *delegate() const override { return _delegate; }
    void setDelegate(TLEditRecordDelegate *delegate) override { _delegate = delegate; }

    QWidget *window() const;
    bool isWindowVisible() const override;
    void showHUDWindow() override;
    void hideHUDWindow() override;
    void bringFocusToWindow() override;
    bool saveRecord() override;
    bool saveRecordQuietly() override;
    void categoriesDidChange() override;
    void vaultDidLock() override;

    // Shows the item `rowID` of `database` (row id 0: no item; a null database: nothing),
    // after writing back the item shown so far.
    void loadRecordWithDatabase(VaultDatabase *database, qint64 rowID) override;
    void loadNoRecord() override;
    void notifySafeDepositBoxContentsChanged() override;

    // The toolbar's buttons and the category pop-up's choice.
    void deleteRecord();
    void printRecord();
    void selectCategory();

    void editingFormVisibleContentsDidChange(bool visible) override;

    // How long typing must pause before an edit that the item list does not show is written,
    // and how long such an edit waits at most, from its first unsaved keystroke, while the
    // typing goes on.
    static constexpr double kPauseBeforeSaveSeconds = 1.0;
    static constexpr double kLongestUnsavedTypingSeconds = 2.0;

    // What is shown.
    std::int32_t recordType() const { return _recordType; }
    qint64 recordRowID() const { return _recordRowID; }
    TLEditRecordEditingForm *form() const { return _formController.get(); }
    QComboBox *categoryPopupButton() const { return _categoryPopupButton; }
    qint64 rowIDOfSelectedCategory() const;
    TLWindowFader &fader() const { return *_fader; }

    // The window's origin for a frame of `frameSize` when no usable centre is saved: its
    // left edge at 67 % of the visible width of the main screen, centred vertically.
    static QPoint unsetOrigin(const QRect &visibleFrame, const QSize &frameSize);
    // Where a window frame of `frameSize` goes for the saved centre: centred on it, unless it
    // is unset or the frame would meet none of `screens`; then moved, as far as it fits, onto
    // the whole of the screen that holds its centre.
    static QPoint frameOriginForCentre(QPointF centre, const QSize &frameSize,
                                       const QList<QRect> &screens, const QRect &mainVisibleFrame);
    // Whether the saved centre counts as unset (both coordinates within [0, 0.0001]).
    static bool isUnsetCentre(QPointF centre);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLEditRecordController();
    ~TLEditRecordController() override;

    enum class SaveResult { NotNeeded, Saved, Failed };
    SaveResult writeRecord(bool alertOnFailure = true);
    // The save the typing timers wait for, reported as a switch's save is.
    void saveTypedEdit();
    // Saves the item being left; false (and the item kept on show) when the save failed.
    bool saveBeforeLeaving();
    void reportSaveFailure();
    bool isRecordReadable() const;
    void initFormWithRecordType(std::int32_t recordType);
    void chainToolbarAfterForm();
    // The keys to the form's first field; for a form without one, out of the form area.
    void giveKeysToForm();
    bool hasUsableFocus() const;
    bool toolbarHasTheKeys() const;
    void watchDialogOpenedFromWindow();
    void dialogOpenedFromWindowDidClose();
    void setWindowFrameForFormSize(const QSize &formSize);
    QSize windowSizeForFormSize(const QSize &formSize) const;
    void storeWindowPosition();
    void initCategoryPopupList();
    void clearCategoryPopupList();
    void selectCategoryForRowID(qint64 rowID);
    int indexOfUnfiledCategory() const;
    void enableEditorControls(bool enabled);
    void reportVisibility(bool visible);

    TLEditRecordDelegate *_delegate = nullptr;
    QString _windowTitleTemplateString;
    bool _initialized = false;
    VaultDatabase *_db = nullptr;
    qint64 _recordRowID = 0;
    bool _recordIsDataDirty = false;
    std::int32_t _recordType = -1;
    std::unique_ptr<TLEditRecordEditingForm> _formController;
    std::unique_ptr<TLControllerWindow> _window;
    QWidget *_mainView = nullptr;
    QWidget *_bottomToolbarView = nullptr;
    QPushButton *_trashButton = nullptr;
    QPushButton *_printButton = nullptr;
    QLabel *_categoryLabelTextField = nullptr;
    QComboBox *_categoryPopupButton = nullptr;
    std::unique_ptr<VaultCategoryList> _categoryList;
    TLWindowFader *_fader = nullptr;
    bool _placing = false;
    bool _saveFailureReported = false;
    std::unique_ptr<Timer> _pauseBeforeSaveTimer;
    std::unique_ptr<Timer> _longestUnsavedTypingTimer;
    QPointer<QWidget> _openedDialog;
    bool _openedDialogHasKeys = false;
};
