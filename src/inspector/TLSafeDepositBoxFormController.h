#pragma once

#include "inspector/TLEditRecordFormController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "inspector/TLSafeDepositBoxIconView.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QAbstractButton;
class QLabel;
class TLSafeDepositBoxController;

// The inspector form of a safe-deposit box (interface file "SafeDepositBoxForm"): besides the
// title, colour and note of every form, the box as one icon, the size of its container, the
// item's dates, and Add, Delete All and Extract. The buttons and a drag of the icon start the
// box operations; while any sheet is open (modal mode) they are off.
//
// The form remembers the database and row of the last load until the next, so that a refresh
// after a save still finds the item. A refresh only reads: the item's modified date moves when
// an operation changed the box, not when the form looks at it.
class TLSafeDepositBoxFormController : public TLEditRecordFormController,
                                       public TLSafeDepositBoxIconViewDelegate,
                                       public TLSafeDepositBoxControllerDelegate
{
    Q_OBJECT
public:
    TLSafeDepositBoxFormController();
    ~TLSafeDepositBoxFormController() override;

    void loadRecordData(TLEditRecordRowRef row) override;
    void safeDepositBoxContentsChanged() override { updateSafeDepositBoxFileStatsAndButtons(); }

    // Re-reads the item's container (its size, whether it has contents) and sets the buttons
    // and the icon by it and by modal mode. Nothing without a loaded item or an open vault.
    void updateSafeDepositBoxFileStatsAndButtons();

    // The buttons' actions.
    void addFilesAndFoldersToSDB();
    void deleteAllInSDB();
    void extractSDB();

    // The icon was dropped in a folder: extract into a folder named after the box there
    // (made when missing, reused when it exists).
    void safeDepositBoxIconViewExtractTo(const QUrl &destination, const QString &title) override;
    void safeDepositBoxControllerWillEndOperation(TLSafeDepositBoxController &controller, QObject *) override;

    // The full path of the shown item's container; empty when it has none.
    QString safeDepositBoxFilename() const { return _filename; }
    bool boxHasContents() const;
    // The running operation's controller; null when none runs.
    TLSafeDepositBoxController *runningOperation() const { return _boxController.get(); }

protected:
    void didLoadRecord(const VaultRecord &record) override;
    void controlTextDidChange(QLineEdit *field) override;
    void didReportVisibleChange() override { updateLastModifiedDate(); }

private:
    void readContainerFacts(const VaultRecord &record);
    void showButtonsAndIcon(bool modal);
    void updateLastModifiedDate();
    std::shared_ptr<TLSafeDepositBoxController> newOperation();
    QWidget *sheetWindow() const;

    VaultDatabase *_db = nullptr;
    qint64 _recordRowID = 0;
    QString _filename;
    std::shared_ptr<TLSafeDepositBoxController> _boxController;

    TLSafeDepositBoxIconView *_iconView = nullptr;
    QAbstractButton *_addFilesFoldersButton = nullptr;
    QAbstractButton *_deleteAllButton = nullptr;
    QAbstractButton *_extractButton = nullptr;
    QPointer<QAbstractButton> _buttonWithKeys; // disabled under the keys, until lit again
    QLabel *_dateCreatedTextField = nullptr;
    QLabel *_dateModifiedTextField = nullptr;
    QLabel *_compressedSizeTextField = nullptr;
};
