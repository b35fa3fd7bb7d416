/*
 * Runs two sheets of the main window, one that collects a new category's name and colour and one
 * that confirms a removal. Each open call first makes sure the window exists, then prepares the
 * controls and begins the sheet. Both buttons of the first sheet lead to closeWithButton(), where
 * the delegate can refuse the close; the second passes its answer straight to its delegate.
 */
#include "app/TLCategorySheetControllers.h"

#include "app/TLSheetWindow.h"
#include "platform/core/L10n.h"

#include "ui_AddCategory.h"
#include "ui_RemoveCategory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// --- Add Category ---

TLAddCategorySheetController *TLAddCategorySheetController::sheetControllerForParent(QWidget *parent)
{
    return new TLAddCategorySheetController(parent);
}

void TLAddCategorySheetController::setUpWindow(TLSheetWindow *window)
{
    // The form is a local set of pointers; the widgets belong to the window, so the members copied
    // from it stay valid after it goes.
    Ui::AddCategory form;
    loadInterface(form, window);
    _sheetNameTextField = form.sheetNameTextField;
    _sheetColorPopupButton = form.sheetColorPopupButton;
    _sheetOkButton = form.sheetOkButton;
    connect(_sheetNameTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    connect(form.sheetOkButton, &QAbstractButton::clicked, this, [this] { okButtonClick(); });
    connect(form.cancelButton, &QAbstractButton::clicked, this, [this] { cancelButtonClick(); });
}

QWidget *TLAddCategorySheetController::initialFirstResponder() const { return _sheetNameTextField; }

void TLAddCategorySheetController::openSheet()
{
    // The control pointers are null until setUpWindow() has run, so the window has to come first.
    sheetWindow();
    // Disabled explicitly because clearing a field that is already empty emits no textChanged, and
    // controlTextDidChange() would not run.
    _sheetOkButton->setEnabled(false);
    _sheetNameTextField->clear();
    _sheetColorPopupButton->setCurrentIndex(0);
    beginSheet();
}

void TLAddCategorySheetController::controlTextDidChange()
{
    _sheetOkButton->setEnabled(!_sheetNameTextField->text().isEmpty() &&
                               _sheetColorPopupButton->currentIndex() != -1);
}

AddCategorySheetValues TLAddCategorySheetController::getValuesFromSheet() const
{
    AddCategorySheetValues values;
    if (_sheetNameTextField)
        values.name = _sheetNameTextField->text();
    if (_sheetColorPopupButton)
        values.color = _sheetColorPopupButton->currentIndex();
    return values;
}

void TLAddCategorySheetController::closeWithButton(int button)
{
    if (button == 1 && !_sheetOkButton->isEnabled())
        return; // Return with an empty name
    // Read once, so that both delegate calls see the same values even if the first one touches the
    // controls.
    const AddCategorySheetValues values = getValuesFromSheet();
    if (_delegate && !_delegate->addCategorySheetWillClose(*this, button, values))
        return;
    endSheet(1);
    if (_delegate)
        _delegate->addCategorySheetDidClose(*this, button, values);
}

// --- Remove Category ---

TLRemoveCategorySheetController *TLRemoveCategorySheetController::sheetControllerForParent(QWidget *parent)
{
    return new TLRemoveCategorySheetController(parent);
}

void TLRemoveCategorySheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::RemoveCategory form;
    loadInterface(form, window);
    bindControls(form.sheetMessageTextField, form.sheetDontShowAgainButton, form.yesButton, form.noButton);
}

void TLRemoveCategorySheetController::openSheetWithCategoryName(const QString &name)
{
    sheetWindow();
    // The label's own text is the pattern the name is put into, so the controls must be bound
    // before it is read.
    messageField()->setText(L10n::format(messageField()->text(), name));
    beginSheet();
}

void TLRemoveCategorySheetController::removalSheetDidEnd(int button, bool dontShowAgain)
{
    if (_delegate)
        _delegate->removeCategorySheetDidEnd(*this, button, dontShowAgain);
}
