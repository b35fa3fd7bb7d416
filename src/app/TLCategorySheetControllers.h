#pragma once

#include "app/TLCategorySheetDelegates.h"
#include "app/TLRemovalSheetController.h"
#include "app/TLSheetController.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

// Asks for a new category's name and colour. OK needs a name. The delegate may refuse to let
// the sheet close; endSheet() and beginSheet() then take it away and bring it back with what
// was typed. Interface file "AddCategory".
class TLAddCategorySheetController : public TLSheetController
{
    Q_OBJECT
public:
    static TLAddCategorySheetController *sheetControllerForParent(QWidget *parent);

    void setDelegate(TLAddCategorySheetDelegate *delegate) { _delegate = delegate; }
    // Empties the name, chooses the first colour and begins the sheet.
    void openSheet();
    AddCategorySheetValues getValuesFromSheet() const;
    void okButtonClick() { closeWithButton(1); }
    void cancelButtonClick() { closeWithButton(0); }

    QLineEdit *nameField() const { return _sheetNameTextField; }
    QComboBox *colorPopUp() const { return _sheetColorPopupButton; }
    QAbstractButton *okButton() const { return _sheetOkButton; }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { cancelButtonClick(); }

private:
    explicit TLAddCategorySheetController(QWidget *parent) : TLSheetController(parent) {}
    void controlTextDidChange();
    void closeWithButton(int button);

    TLAddCategorySheetDelegate *_delegate = nullptr;
    QLineEdit *_sheetNameTextField = nullptr;
    QComboBox *_sheetColorPopupButton = nullptr;
    QAbstractButton *_sheetOkButton = nullptr;
};

// Asks before a category is removed, naming it. Interface file "RemoveCategory".
class TLRemoveCategorySheetController : public TLRemovalSheetController
{
    Q_OBJECT
public:
    static TLRemoveCategorySheetController *sheetControllerForParent(QWidget *parent);

    void setDelegate(TLRemoveCategorySheetDelegate *delegate) { _delegate = delegate; }
    void openSheetWithCategoryName(const QString &name);
    // The opener's context: the category to remove, fixed when the sheet opened.
    void setCategoryRowID(std::int64_t rowID) { _categoryRowID = rowID; }
    std::int64_t categoryRowID() const { return _categoryRowID; }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    void removalSheetDidEnd(int button, bool dontShowAgain) override;

private:
    explicit TLRemoveCategorySheetController(QWidget *parent) : TLRemovalSheetController(parent) {}

    TLRemoveCategorySheetDelegate *_delegate = nullptr;
    std::int64_t _categoryRowID = 0;
};
