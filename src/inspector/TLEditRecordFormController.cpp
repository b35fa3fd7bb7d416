/*
 * Moves an item's values between the vault and the controls of a form view loaded from an
 * interface file. Loading and saving each open a VaultRecord for the given row and walk the same
 * field table, then handle the optional title, colour and note. Edits from the controls meet in
 * noteEdit(), which sets the dirty flag and tells the delegate, while a loading guard keeps the
 * form's own changes to the note from counting as edits. Subclasses join in through hooks called
 * at fixed points of loading, saving, editing and attaching.
 */
#include "inspector/TLEditRecordFormController.h"

#include "app/TLSecureFieldText.h"
#include "inspector/TLEditRecordColors.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "widgets/HUDBlkLabelTextField.h"
#include "widgets/HUDPlatedTextView.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

#include <cmath>
#include <utility>

// The span does not copy the table behind `fields`, so that table must outlive the form.
TLEditRecordFormController::TLEditRecordFormController(const QString &nibName,
                                                       std::span<const TLRecordFormField> fields)
    : _fields(fields)
{
    _formView = TLBundle::loadWithTopLevelObjectsNibNamed(nibName, this);
    if (!_formView)
        throw std::runtime_error(TLBundle::loadErrorReason(nibName).toStdString());
    // Read before the labels are widened, and returned from then on as the form's minimum size.
    _designSize = _formView->size();
    fitLabels(_formView.get());

    _titleTextField = _formView->findChild<QLineEdit *>(QStringLiteral("titleTextField"));
    _colorPopupButton = _formView->findChild<QComboBox *>(QStringLiteral("colorPopupButton"));
    _noteScrollView = _formView->findChild<HUDPlatedTextView *>(QStringLiteral("noteScrollView"));
    if (_titleTextField) {
        _titleBaseStyleSheet = _titleTextField->styleSheet();
        watchTextField(_titleTextField, true);
    }
    if (_colorPopupButton) {
        TLEditRecordColors::initColorMenu(_colorPopupButton);
        // activated() comes only from the user's choice, so setCurrentIndex() during a load does
        // not end up in selectColor().
        connect(_colorPopupButton, &QComboBox::activated, this, [this](int i) { selectColor(i); });
    }
    if (_noteScrollView)
        connect(_noteScrollView, &QPlainTextEdit::textChanged, this, [this] { noteEdit(false); });
    // Fills _fieldControls in table order: loading and saving pair _fieldControls[i] with
    // _fields[i]. A name without a matching line edit makes control() throw, and construction
    // fails.
    for (const TLRecordFormField &field : _fields) {
        QLineEdit *edit = control<QLineEdit>(field.objectName);
        _fieldControls.push_back(edit);
        watchTextField(edit, false);
    }
}

TLEditRecordFormController::~TLEditRecordFormController()
{
    // The views go with the form; the superview must not keep a dangling child, nor the heap
    // the item's texts.
    if (_formView) {
        wipeFields();
        _formView->setParent(nullptr);
    }
}

void TLEditRecordFormController::wipeFields()
{
    // Emptying the note emits textChanged, which would otherwise mark the form dirty. The former
    // value is put back at the end, so a call made while the guard is already up does not lower
    // it.
    const bool wasLoading = std::exchange(_loading, true);
    for (QLineEdit *field : _formView->findChildren<QLineEdit *>())
        TLSecureFieldText::wipe(field);
    if (_noteScrollView)
        _noteScrollView->setDocumentStringValue(QString());
    _loading = wasLoading;
}

void TLEditRecordFormController::watchTextField(QLineEdit *field, bool visibleChange)
{
    // textEdited is not emitted for setText(), so filling a field from the item never arrives
    // here.
    connect(field, &QLineEdit::textEdited, this, [this, field, visibleChange] {
        noteEdit(visibleChange);
        if (!_loading)
            controlTextDidChange(field);
    });
}

QSize TLEditRecordFormController::sizeOfFormView() const { return _formView->size(); }

void TLEditRecordFormController::attachToSuperview(QWidget *superview)
{
    if (!superview)
        return;
    _formView->setParent(superview);
    _formView->setGeometry(0, 0, superview->width(), superview->height());
    if (QLayout *layout = superview->layout())
        layout->addWidget(_formView.get());
    // setParent() hides a widget, so the view has to be shown again after the move.
    _formView->show();
    didAttach();
}

void TLEditRecordFormController::detachFromSuperview()
{
    // The hook runs while the view still has its superview.
    willDetach();
    if (QWidget *superview = _formView->parentWidget()) {
        if (QLayout *layout = superview->layout())
            layout->removeWidget(_formView.get());
    }
    _formView->hide();
    // Without a parent, the view is left to _formView alone and is not deleted along with the
    // superview.
    _formView->setParent(nullptr);
}

QWidget *TLEditRecordFormController::firstResponder() const { return _titleTextField; }

void TLEditRecordFormController::noteEdit(bool visibleChange)
{
    if (_loading)
        return;
    // Set before the delegate is called, because the delegate may ask isRecordDataDirty() or save
    // and clean the form within that call.
    _recordDataIsDirty = true;
    if (_delegate)
        _delegate->editingFormVisibleContentsDidChange(visibleChange);
    if (visibleChange)
        didReportVisibleChange();
}

void TLEditRecordFormController::selectColor(int index)
{
    if (index < 0)
        return;
    setTitleColor(index);
    noteEdit(true);
}

void TLEditRecordFormController::setTitleColor(int colorIndex)
{
    if (!_titleTextField)
        return;
    // Built from the style sheet kept at construction, so repeated colour changes replace the rule
    // instead of piling up.
    const QColor color = TLEditRecordColors::colorForColorMenuItemIndex(std::uint32_t(colorIndex));
    // An id rule outweighs the field's own white text rule.
    _titleTextField->setStyleSheet(_titleBaseStyleSheet
                                   + QStringLiteral("\nQLineEdit#titleTextField { color: %1; }")
                                         .arg(color.name()));
}

void TLEditRecordFormController::loadRecordData(TLEditRecordRowRef row)
{
    // Opened before any control is touched: if this throws, the form keeps its texts and its dirty
    // flag.
    VaultRecord record(row.database, row.rowID);
    wipeFields(); // the item shown before leaves nothing behind
    // Raised only now, since wipeFields() puts the guard back to what it was before.
    _loading = true;
    _recordDataIsDirty = false;
    for (std::size_t i = 0; i < _fields.size(); ++i)
        _fieldControls[i]->setText(record.stringField(_fields[i].field));
    if (_titleTextField)
        _titleTextField->setText(record.title());
    if (_colorPopupButton) {
        const int color = record.color();
        // A colour outside the menu leaves the pop-up without a choice: with 8 entries, 7 is
        // selected, but 8 or -1 gives index -1, which saveRecordData() then skips.
        _colorPopupButton->setCurrentIndex(color >= 0 && color < _colorPopupButton->count() ? color : -1);
        setTitleColor(color);
    }
    if (_noteScrollView)
        _noteScrollView->setDocumentStringValue(record.note());
    didLoadRecord(record);
    _loading = false;
}

bool TLEditRecordFormController::saveRecordData(TLEditRecordRowRef row)
{
    if (!row.database || !row.database->isDatabaseOpen() || row.rowID == 0)
        return false;
    try {
        VaultRecord record(row.database, row.rowID);
        for (std::size_t i = 0; i < _fields.size(); ++i)
            record.setStringField(_fields[i].field, _fieldControls[i]->text());
        // Runs before the title, colour and note are set, so a hook that sets one of these is
        // overridden where the form has that control.
        willSaveRecord(record);
        if (_titleTextField)
            record.setTitle(_titleTextField->text());
        // A stored colour the pop-up cannot show stays as it was.
        if (_colorPopupButton && _colorPopupButton->currentIndex() >= 0)
            record.setColor(_colorPopupButton->currentIndex());
        if (_noteScrollView)
            record.setNote(_noteScrollView->documentStringValue());
        record.setDirty(true);
        return record.flush();
    } catch (const std::exception &) {
        // The item could not be read back (gone, or the vault closed under us).
        return false;
    }
}

void TLEditRecordFormController::fitLabels(QWidget *root)
{
    // The labels draw in a bolder face than the one layouts measure them in.
    for (HUDBlkLabelTextField *label : root->findChildren<HUDBlkLabelTextField *>())
        label->setMinimumWidth(int(std::ceil(HUDBlkLabelTextField::controlSizeToContainString(label->text()).width())));
}

void TLEditRecordFormController::placePopUpBelowButton(QWidget *popUp, const QWidget *button)
{
    if (!popUp || !button)
        return;
    // Its final size first: the layout may widen it for its contents.
    popUp->ensurePolished();
    if (QLayout *layout = popUp->layout())
        layout->activate();
    // A pop-up given an explicit size keeps it; any other takes the size its contents ask for.
    if (!popUp->testAttribute(Qt::WA_Resized))
        popUp->adjustSize();
    // Global coordinates, as for a top-level window. A button at (300, 50), 80 wide and 20 high,
    // puts a pop-up 200 wide at x = 300 + 80 - 200 = 180 and y = 50 + 20 + 2 = 72.
    const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));
    // Placed by its contents: a window frame the system adds later stays out of the sums.
    popUp->setGeometry(QRect(QPoint(buttonTopLeft.x() + button->width() - popUp->width(),
                                    buttonTopLeft.y() + button->height() + 2),
                             popUp->size()));
}
