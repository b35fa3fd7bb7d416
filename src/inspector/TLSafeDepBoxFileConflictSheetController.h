#pragma once

#include "app/TLSheetController.h"

#include <QString>

class QAbstractButton;
class QLabel;
class TLSafeDepBoxFileConflictSheetDelegate;

// Asks what to do with an item that already exists (interface file
// "SafeDepositBoxFileConflict"): Cancel, No (skip it) or Replace, and whether to give the same
// answer to the conflicts still to come. The message is the interface file's label text, a
// format of the item's name and the folder that holds it; a built-in one stands in when the
// file has none, so the sheet always opens.
class TLSafeDepBoxFileConflictSheetController : public TLSheetController
{
    Q_OBJECT
public:
    static TLSafeDepBoxFileConflictSheetController *sheetControllerWithModalWindow(QWidget *modalWindow);

    TLSafeDepBoxFileConflictSheetDelegate *delegate() const { return _delegate; }
    void setDelegate(TLSafeDepBoxFileConflictSheetDelegate *delegate) { _delegate = delegate; }
    void setModalWindow(QWidget *modalWindow) { setParent(modalWindow); }

    void setItemFilename(const QString &name) { _itemFilename = name; }
    void setItemPath(const QString &folder) { _itemPath = folder; }
    QString messageTemplate();

    // Fills the message in one pass (text in the name or folder is never read as a
    // placeholder), unticks the remember box and opens the sheet.
    void openSheet();
    void cancel() { closeSheetWithButton(0); }
    void no() { closeSheetWithButton(1); }
    void replace() { closeSheetWithButton(2); }

    // The message when the interface file's label has none: the name, then the folder.
    static QString fallbackMessageTemplate();

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { cancel(); }

private:
    explicit TLSafeDepBoxFileConflictSheetController(QWidget *modalWindow);
    void closeSheetWithButton(int button);

    TLSafeDepBoxFileConflictSheetDelegate *_delegate = nullptr;
    QString _messageTemplate;
    QString _itemFilename;
    QString _itemPath;
    QLabel *_messageLabel = nullptr;
    QAbstractButton *_rememberForFutureConflictsCheckbox = nullptr;
    QAbstractButton *_replaceButton = nullptr;
};
